// The shell on posix, where there is none: the programs folders come from
// the environment (TR_PROGRAMS, TR_COMMON_PROGRAMS) and a shortcut is a
// small text file:
//
//   [Shell Link]
//   Target=<target path>
//   Description=<description>
//
// each line ended by LF.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/posix/posix_error.h"
#include "platform/shell.h"

namespace platform {
namespace {

constexpr char kHeader[] = "[Shell Link]";
constexpr char kTargetKey[] = "Target=";
constexpr char kDescriptionKey[] = "Description=";

class PosixShell : public Shell {
 public:
  SysError SpecialFolder(int csidl, std::string* folder) override {
    folder->clear();
    // Only kCsidlPrograms and kCsidlCommonPrograms have a variable. Any other csidl, or an unset
    // or empty variable, gives kErrorPathNotFound with *folder left empty.
    const char* name = csidl == kCsidlPrograms         ? "TR_PROGRAMS"
                       : csidl == kCsidlCommonPrograms ? "TR_COMMON_PROGRAMS"
                                                       : nullptr;
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    if (value == nullptr || *value == '\0') return kErrorPathNotFound;
    *folder = value;
    // Trailing separators are trimmed, but size > 1 keeps a lone root. For example, "/opt/progs//"
    // becomes "/opt/progs", while "/" stays "/".
    while (folder->size() > 1 && (folder->back() == '/' || folder->back() == '\\')) {
      folder->pop_back();
    }
    return kErrorSuccess;
  }

  ShellResult SaveShellLink(const std::string& link_path, const ShellLink& link) override {
    std::string path = ToPosixPath(link_path);
    // A newline in either field would become a line of its own and break the format, so it is
    // refused before the file is created.
    if (link.target.find('\n') != std::string::npos ||
        link.description.find('\n') != std::string::npos) {
      return ShellFailure(kErrorInvalidParameter);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return ShellFailure(FromErrnoForPath(errno, path));
    std::string text = std::string(kHeader) + "\n" + kTargetKey + link.target + "\n" +
                       kDescriptionKey + link.description + "\n";
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    bool closed = std::fclose(file) == 0;
    // A failed write or close removes the partly written file. Both failures report
    // kErrorWriteProtect.
    if (!written || !closed) {
      std::remove(path.c_str());
      return ShellFailure(kErrorWriteProtect);
    }
    return kShellDone;
  }

  ShellResult ReadShellLink(const std::string& link_path, ShellLink* link) override {
    *link = ShellLink();
    std::string path = ToPosixPath(link_path);
    std::ifstream file(path, std::ios::binary);
    if (!file) return ShellFailure(FromErrnoForPath(errno, path));
    std::string line;
    // The first line must equal the header exactly; anything else, including an empty file, gives
    // kErrorInvalidParameter.
    if (!std::getline(file, line) || line != kHeader) return ShellFailure(kErrorInvalidParameter);
    while (std::getline(file, line)) {
      // sizeof key - 1 is the key's length without its terminating NUL (7 for "Target="). Unknown
      // lines are skipped, a repeated key keeps its last value, and a missing key leaves the field
      // empty.
      if (line.compare(0, sizeof kTargetKey - 1, kTargetKey) == 0) {
        link->target = line.substr(sizeof kTargetKey - 1);
      } else if (line.compare(0, sizeof kDescriptionKey - 1, kDescriptionKey) == 0) {
        link->description = line.substr(sizeof kDescriptionKey - 1);
      }
    }
    return kShellDone;
  }
};

}  // namespace

Shell* Shell::Default() {
  // Created on the first call and never deleted.
  static Shell* shell = new PosixShell;
  return shell;
}

}  // namespace platform
