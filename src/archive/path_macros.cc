// Name and target checks, path macros and the joining of target paths. Every
// scan walks whole characters of the code page (common/code_page_bytes.h).
#include "archive/path_macros.h"

#include <cstring>

#include "common/ascii_case.h"
#include "common/code_page_bytes.h"

namespace archive {
namespace {

using common::IsPathSeparator;
using common::NextCharacter;

// Longest system folder a macro accepts.
constexpr size_t kMaxSystemFolder = 256;

// Whether the last character of `text` is a separator.
bool EndsWithSeparator(const std::string& text, uint32_t code_page) {
  size_t last = common::LastSeparator(text, code_page);
  return last != std::string::npos && last + 1 == text.size();
}

enum class Macro { kNone, kWindows, kSystem, kIoSystem, kInstall };

struct MacroName {
  const char* text;
  Macro macro;
};

// In the order they are tested.
const MacroName kMacros[] = {
    {"[windir]", Macro::kWindows},
    {"[sysdir]", Macro::kSystem},
    {"[iosysdir]", Macro::kIoSystem},
    {"[installdir]", Macro::kInstall},
};

// The macro at the start of `folder` and the length of its text. Macros are
// ASCII, and a text's first byte is never a trail byte, so the prefix is
// compared byte by byte.
Macro FindMacro(const std::string& folder, size_t* length) {
  for (const MacroName& name : kMacros) {
    size_t size = std::strlen(name.text);
    if (folder.size() < size) continue;
    bool same = true;
    for (size_t i = 0; i < size && same; ++i) same = common::AsciiLower(folder[i]) == name.text[i];
    if (same) {
      *length = size;
      return name.macro;
    }
  }
  *length = 0;
  return Macro::kNone;
}

// The folder a macro stands for; empty when it is not available.
std::string MacroBase(Macro macro, const MacroFolders& folders, uint32_t code_page) {
  const std::string& system = folders.system;
  bool system_ok = !system.empty() && system.size() <= kMaxSystemFolder;
  switch (macro) {
    case Macro::kWindows:
      return folders.windows.size() <= kMaxSystemFolder ? folders.windows : std::string();
    case Macro::kSystem:
      return system_ok ? system : std::string();
    case Macro::kIoSystem:
      if (!system_ok) return std::string();
      return system + (EndsWithSeparator(system, code_page) ? "" : "\\") + "iosubsys";
    case Macro::kInstall:
      return folders.install;
    case Macro::kNone:
      break;
  }
  return std::string();
}

bool IsDeviceName(const std::string& name) {
  // "." is never a trail byte: the first one ends the base name.
  std::string base = common::FoldAsciiCase(name.substr(0, name.find('.')), 0);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

// The segments of a relative folder path, each checked as a name; at most
// one separator at its end; empty is allowed.
bool IsRelativeFolder(const std::string& folder, uint32_t code_page) {
  size_t start = 0;
  while (start < folder.size()) {
    size_t end = start;
    while (end < folder.size() && !IsPathSeparator(folder[end])) {
      end = NextCharacter(folder, end, code_page);
    }
    if (CheckName(folder.substr(start, end - start), code_page) != PathCheck::kOk) return false;
    start = end + 1;
  }
  return true;
}

// The parts of a destination, split as the C runtime's fnsplit does.
struct SplitPath {
  std::string drive;   // "X:" or empty
  std::string folder;  // up to and including the last separator
  std::string name;
  std::string extension;  // from the last dot of the last part, with it
};

SplitPath Split(const std::string& path, uint32_t code_page) {
  SplitPath parts;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':' && !common::IsLeadByte(code_page, path[0])) {
    parts.drive = path.substr(0, 2);
    pos = 2;
  }
  size_t last = common::LastSeparator(path, code_page);
  size_t name_start = pos;
  if (last != std::string::npos && last >= pos) {
    parts.folder = path.substr(pos, last + 1 - pos);
    name_start = last + 1;
  }
  std::string rest = path.substr(name_start);
  size_t dot = rest.rfind('.');
  parts.name = rest.substr(0, dot);
  if (dot != std::string::npos) parts.extension = rest.substr(dot);
  return parts;
}

// base, a separator, rest, a separator, file: no separator doubled, none
// added to an empty part.
std::string JoinPath(const std::string& base, std::string rest, std::string file,
                     uint32_t code_page) {
  std::string result;
  if (!base.empty()) {
    result = base;
    if (!EndsWithSeparator(result, code_page)) result += '\\';
  }
  if (!rest.empty()) {
    if (!result.empty() && IsPathSeparator(rest[0])) rest.erase(0, 1);
    result += rest;
    if (!EndsWithSeparator(result, code_page)) result += '\\';
  }
  if (!file.empty() && IsPathSeparator(file[0])) file.erase(0, 1);
  return result + file;
}

}  // namespace

const char* PathCheckText(PathCheck check) {
  switch (check) {
    case PathCheck::kOk:
      return "ok";
    case PathCheck::kBadName:
      return "member name is not a plain file name";
    case PathCheck::kBadTarget:
      return "target folder would leave its base folder";
    case PathCheck::kUnknownMacro:
      return "target folder starts with an unknown macro";
    case PathCheck::kNoBase:
      return "target folder's macro names a folder that is not available";
    case PathCheck::kTooLong:
      return "target path is longer than 255 characters";
  }
  return "unknown";
}

PathCheck CheckName(const std::string& name, uint32_t code_page) {
  if (name.empty() || name.size() > kMaxTargetPath) return PathCheck::kBadName;
  if (name == "." || name == "..") return PathCheck::kBadName;
  size_t last = 0;
  for (size_t at = 0; at < name.size(); at = NextCharacter(name, at, code_page)) {
    last = at;
    unsigned char byte = static_cast<unsigned char>(name[at]);
    if (common::IsLeadByte(code_page, byte)) {
      // Half a character at the end is no name any system writes.
      if (at + 1 == name.size()) return PathCheck::kBadName;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || std::strchr("\\/:*?\"<>|", name[at])) {
      return PathCheck::kBadName;
    }
  }
  if (name[last] == '.' || name[last] == ' ') return PathCheck::kBadName;
  return IsDeviceName(name) ? PathCheck::kBadName : PathCheck::kOk;
}

size_t MacroLength(const std::string& target) {
  size_t length = 0;
  FindMacro(target, &length);
  return length;
}

PathCheck MacroFolder(const std::string& target, const MacroFolders& folders, uint32_t code_page,
                      std::string* base) {
  size_t length = 0;
  std::string folder = MacroBase(FindMacro(target, &length), folders, code_page);
  if (folder.empty()) return PathCheck::kNoBase;
  *base = folder;
  return PathCheck::kOk;
}

PathCheck CheckTarget(const std::string& target, uint32_t code_page) {
  size_t macro_length = 0;
  if (FindMacro(target, &macro_length) == Macro::kNone) {
    if (!target.empty() && target[0] == '[') return PathCheck::kUnknownMacro;
    // Absolute paths are refused.
    if (!target.empty() && IsPathSeparator(target[0])) return PathCheck::kBadTarget;
    return IsRelativeFolder(target, code_page) ? PathCheck::kOk : PathCheck::kBadTarget;
  }
  std::string rest = target.substr(macro_length);
  if (!rest.empty() && IsPathSeparator(rest[0])) rest.erase(0, 1);
  bool ok = rest.empty() || (!IsPathSeparator(rest[0]) && IsRelativeFolder(rest, code_page));
  return ok ? PathCheck::kOk : PathCheck::kBadTarget;
}

std::string MemberPath(const std::string& target, const std::string& name, uint32_t code_page) {
  size_t macro_length = MacroLength(target);
  return JoinPath(target.substr(0, macro_length), target.substr(macro_length), name, code_page);
}

PathCheck CheckMember(const std::string& target, const std::string& name, uint32_t code_page) {
  PathCheck check = CheckName(name, code_page);
  if (check == PathCheck::kOk) check = CheckTarget(target, code_page);
  if (check != PathCheck::kOk) return check;
  return MemberPath(target, name, code_page).size() > kMaxTargetPath ? PathCheck::kTooLong
                                                                     : PathCheck::kOk;
}

MacroFolders MacroFolders::FromEnv(platform::Env* env, const std::string& install_folder) {
  return MacroFolders{env->WindowsFolder(), env->SystemFolder(), install_folder};
}

PathCheck ResolveTargetPath(const std::string& target, const std::string& name,
                            const std::string& destination, const MacroFolders& folders,
                            uint32_t code_page, std::string* path) {
  if (CheckName(name, code_page) != PathCheck::kOk) return PathCheck::kBadName;
  std::string folder = target;
  std::string file = name;
  bool folder_from_package = true;
  if (!destination.empty()) {
    SplitPath parts = Split(destination, code_page);
    if (!parts.extension.empty()) {
      file = parts.name + parts.extension;
      if (!parts.folder.empty()) {
        folder = parts.drive + parts.folder;
        folder_from_package = false;
      }
    } else if (!parts.folder.empty() || !parts.name.empty()) {
      folder = parts.drive + parts.folder + parts.name;
      folder_from_package = false;
    }
  }
  if (folder_from_package) {
    PathCheck check = CheckTarget(folder, code_page);
    if (check != PathCheck::kOk) return check;
  }

  size_t macro_length = 0;
  Macro macro = FindMacro(folder, &macro_length);
  std::string base = folder;
  std::string rest;
  if (macro != Macro::kNone) {
    base = MacroBase(macro, folders, code_page);
    if (base.empty()) return PathCheck::kNoBase;
    rest = folder.substr(macro_length);
  }
  std::string result = JoinPath(base, rest, file, code_page);
  if (result.size() > kMaxTargetPath) return PathCheck::kTooLong;
  *path = result;
  return PathCheck::kOk;
}

}  // namespace archive
