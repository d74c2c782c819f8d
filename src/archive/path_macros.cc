// Name and target checks, path macros and the joining of target paths.
#include "archive/path_macros.h"

#include <cctype>
#include <cstring>

namespace archive {
namespace {

// Longest system folder a macro accepts.
constexpr size_t kMaxSystemFolder = 256;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool EndsWithSeparator(const std::string& text) {
  return !text.empty() && IsSeparator(text.back());
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t length = std::strlen(prefix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

enum class Macro { kNone, kWindows, kSystem, kIoSystem, kInstall };

struct MacroName {
  const char* text;
  Macro macro;
};

// In the order they are tested.
const MacroName kMacros[] = {
    {"[WINDIR]", Macro::kWindows},
    {"[SYSDIR]", Macro::kSystem},
    {"[IOSYSDIR]", Macro::kIoSystem},
    {"[INSTALLDIR]", Macro::kInstall},
};

// The macro at the start of `folder` and the length of its text.
Macro FindMacro(const std::string& folder, size_t* length) {
  for (const MacroName& name : kMacros) {
    if (StartsWithNoCase(folder, name.text)) {
      *length = std::strlen(name.text);
      return name.macro;
    }
  }
  *length = 0;
  return Macro::kNone;
}

// The folder a macro stands for; empty when it is not available.
std::string MacroBase(Macro macro, const MacroFolders& folders) {
  const std::string& system = folders.system;
  bool system_ok = !system.empty() && system.size() <= kMaxSystemFolder;
  switch (macro) {
    case Macro::kWindows:
      return folders.windows.size() <= kMaxSystemFolder ? folders.windows : std::string();
    case Macro::kSystem:
      return system_ok ? system : std::string();
    case Macro::kIoSystem:
      if (!system_ok) return std::string();
      return system + (EndsWithSeparator(system) ? "" : "\\") + "iosubsys";
    case Macro::kInstall:
      return folders.install;
    case Macro::kNone:
      break;
  }
  return std::string();
}

bool IsDeviceName(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

// A relative folder path of plain segments, with at most one separator at
// its end; empty is allowed.
bool IsRelativeFolder(const std::string& folder) {
  size_t start = 0;
  while (start < folder.size()) {
    size_t end = start;
    while (end < folder.size() && !IsSeparator(folder[end])) ++end;
    if (!IsPlainFileName(folder.substr(start, end - start))) return false;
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

SplitPath Split(const std::string& path) {
  SplitPath parts;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    pos = 2;
  }
  size_t last = path.find_last_of("\\/");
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

}  // namespace

const char* PathCheckText(PathCheck check) {
  switch (check) {
    case PathCheck::kOk:
      return "ok";
    case PathCheck::kBadName:
      return "member name is not a plain file name";
    case PathCheck::kBadTarget:
      return "target folder would leave its base folder";
    case PathCheck::kNoBase:
      return "target folder's macro names a folder that is not available";
    case PathCheck::kTooLong:
      return "target path is longer than 255 characters";
  }
  return "unknown";
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxTargetPath) return false;
  if (name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}

bool IsSafeTarget(const std::string& target) {
  size_t macro_length = 0;
  if (FindMacro(target, &macro_length) == Macro::kNone) {
    // Unknown macros and absolute paths are refused.
    if (!target.empty() && (target[0] == '[' || IsSeparator(target[0]))) return false;
    return IsRelativeFolder(target);
  }
  std::string rest = target.substr(macro_length);
  if (!rest.empty() && IsSeparator(rest[0])) rest.erase(0, 1);
  return rest.empty() || (!IsSeparator(rest[0]) && IsRelativeFolder(rest));
}

MacroFolders MacroFolders::FromEnv(platform::Env* env, const std::string& install_folder) {
  return MacroFolders{env->WindowsFolder(), env->SystemFolder(), install_folder};
}

PathCheck ResolveTargetPath(const std::string& target, const std::string& name,
                            const std::string& destination, const MacroFolders& folders,
                            std::string* path) {
  if (!IsPlainFileName(name)) return PathCheck::kBadName;
  std::string folder = target;
  std::string file = name;
  bool folder_from_package = true;
  if (!destination.empty()) {
    SplitPath parts = Split(destination);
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
  if (folder_from_package && !IsSafeTarget(folder)) return PathCheck::kBadTarget;

  size_t macro_length = 0;
  Macro macro = FindMacro(folder, &macro_length);
  std::string base = folder;
  std::string rest;
  if (macro != Macro::kNone) {
    base = MacroBase(macro, folders);
    if (base.empty()) return PathCheck::kNoBase;
    rest = folder.substr(macro_length);
  }

  std::string result;
  if (!base.empty()) {
    result = base;
    if (!EndsWithSeparator(result)) result += '\\';
  }
  if (!rest.empty()) {
    if (!result.empty() && IsSeparator(rest[0])) rest.erase(0, 1);
    result += rest;
    if (!EndsWithSeparator(result)) result += '\\';
  }
  if (!file.empty() && IsSeparator(file[0])) file.erase(0, 1);
  result += file;
  if (result.size() > kMaxTargetPath) return PathCheck::kTooLong;
  *path = result;
  return PathCheck::kOk;
}

}  // namespace archive
