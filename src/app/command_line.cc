// Command-line splitting and the run-mode choice; see command_line.h.
#include "app/command_line.h"

#include <cstddef>
#include <utility>

namespace app {
namespace {

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' '; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Skips separators and empty pairs of quotes in front of a token.
size_t SkipToToken(std::string_view line, size_t pos) {
  for (;;) {
    while (pos < line.size() && IsSeparator(line[pos])) ++pos;
    if (pos + 1 < line.size() && line[pos] == '"' && line[pos + 1] == '"') {
      pos += 2;
    } else {
      return pos;
    }
  }
}

// Reads the token at `*pos` (which SkipToToken found) into `*token`, quotes
// removed, and leaves `*pos` just after it.
void ReadToken(std::string_view line, size_t* pos, std::string* token) {
  while (*pos < line.size() && !IsSeparator(line[*pos])) {
    if (line[*pos] == '"') {
      ++*pos;
      while (*pos < line.size() && line[*pos] != '"') token->push_back(line[(*pos)++]);
      if (*pos < line.size()) ++*pos;
    } else {
      token->push_back(line[(*pos)++]);
    }
  }
}

// The last part of a path, after its last "\" or "/".
std::string_view FileNamePart(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// True when the unquoted `candidate` names the program: its file name part
// is the program's file name, with or without its extension.
bool NamesProgram(std::string_view candidate, std::string_view program_path) {
  std::string unquoted;
  for (char c : candidate) {
    if (c != '"') unquoted.push_back(c);
  }
  std::string_view name = FileNamePart(program_path);
  std::string_view stem = name.substr(0, name.rfind('.'));
  std::string_view given = FileNamePart(unquoted);
  return !name.empty() && (EqualIgnoringCase(given, name) || EqualIgnoringCase(given, stem));
}

// Where the program's own token ends. A quoted token ends by the quote
// rules. An unquoted one may be a path with blanks: the program's full
// path, or the shortest run of words up to one that names the program file
// (words starting with "/" are options, never part of a path). Otherwise
// the first word is the token.
size_t ProgramTokenEnd(std::string_view line, std::string_view program_path) {
  size_t start = SkipToToken(line, 0);
  if (start < line.size() && line[start] != '"') {
    size_t end = start + program_path.size();
    if (!program_path.empty() && end <= line.size() &&
        EqualIgnoringCase(line.substr(start, program_path.size()), program_path) &&
        (end == line.size() || IsSeparator(line[end]))) {
      return end;
    }
    size_t word_end = start;
    for (;;) {
      while (word_end < line.size() && !IsSeparator(line[word_end])) ++word_end;
      if (NamesProgram(line.substr(start, word_end - start), program_path)) return word_end;
      size_t next = word_end;
      while (next < line.size() && IsSeparator(line[next])) ++next;
      if (next == line.size() || line[next] == '/') break;
      word_end = next;
    }
  }
  std::string ignored;
  ReadToken(line, &start, &ignored);
  return start;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view command_line,
                                        std::string_view program_path) {
  std::vector<std::string> arguments;
  size_t pos = ProgramTokenEnd(command_line, program_path);
  for (;;) {
    pos = SkipToToken(command_line, pos);
    if (pos >= command_line.size()) return arguments;
    std::string token;
    ReadToken(command_line, &pos, &token);
    arguments.push_back(std::move(token));
  }
}

RunModeChoice ChooseRunMode(const std::vector<std::string>& arguments) {
  RunModeChoice choice;
  const std::string_view update_prefix = kUpdatePrefix;
  if (arguments.size() == 1 && arguments[0] == kUninstallArgument) {
    choice.mode = RunMode::kUninstall;
  } else if (arguments.size() >= 2 && arguments[0].size() >= update_prefix.size() &&
             EqualIgnoringCase(std::string_view(arguments[0]).substr(0, update_prefix.size()),
                               update_prefix)) {
    choice.mode = RunMode::kUpdate;
    choice.update_text = arguments[0].substr(update_prefix.size());
  }
  return choice;
}

}  // namespace app
