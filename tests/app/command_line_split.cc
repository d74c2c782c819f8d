// The C runtime's command-line splitting rules; see command_line_split.h.
#include "app/command_line_split.h"

namespace app_test {

// Backslashes are counted, not copied, until the next character decides what they mean. For
// example, a\\\"b gives 3 / 2 = 1 backslash and, 3 being odd, a literal quote: a\"b.
std::vector<std::string> SplitLikeCRuntime(const std::string& command_line) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false, quoted = false;
  size_t backslashes = 0;
  for (char c : command_line) {
    if (c == '\\') {
      ++backslashes;
      in_argument = true;
      continue;
    }
    if (c == '"') {
      current.append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        current += '"';
      } else {
        quoted = !quoted;
      }
      backslashes = 0;
      // A quote alone marks an argument as started, so "" yields one empty argument.
      in_argument = true;
      continue;
    }
    current.append(backslashes, '\\');
    backslashes = 0;
    if ((c == ' ' || c == '\t') && !quoted) {
      if (in_argument) arguments.push_back(current);
      current.clear();
      in_argument = false;
      continue;
    }
    current += c;
    in_argument = true;
  }
  // Backslashes at the very end of the line stand for themselves.
  current.append(backslashes, '\\');
  if (in_argument) arguments.push_back(current);
  return arguments;
}

}  // namespace app_test
