// The system shell, the part of it the installation engine uses: the
// special folders of the start menu, and shortcut files ("shell links")
// written and read through the system's shell-link service. Shell::Default()
// is the real shell; tests give a fake.
//
// On posix there is no shell: the programs folders come from the
// environment variables TR_PROGRAMS (the user's) and TR_COMMON_PROGRAMS (all
// users'), and a shortcut is a small text file ("[Shell Link]", then
// "Target=" and "Description=" lines).
#ifndef PLATFORM_SHELL_H_
#define PLATFORM_SHELL_H_

#include <cstdint>
#include <string>

#include "platform/sys_error.h"

namespace platform {

// Special folders, by the system's identifiers.
constexpr int kCsidlPrograms = 2;         // the user's start-menu programs
constexpr int kCsidlCommonPrograms = 23;  // the start-menu programs of all users

// Result codes of the shell-link calls, as the system's component library
// gives them: 0 done, 1 nothing done (the shell-link service is not
// available), negative a failure.
using ShellResult = int32_t;
constexpr ShellResult kShellDone = 0;
constexpr ShellResult kShellNothingDone = 1;
// The failure code that carries system error `error`.
constexpr ShellResult ShellFailure(SysError error) {
  return static_cast<ShellResult>(0x80070000u | (error & 0xFFFFu));
}

// What a shortcut file holds, as far as this system sets it.
struct ShellLink {
  std::string target;
  std::string description;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // The real shell. Owned by the platform layer, never deleted.
  static Shell* Default();

  // The special folder `csidl` (kCsidlPrograms, kCsidlCommonPrograms)
  // without a trailing separator. A folder the system does not know, or
  // does not have, is an error.
  virtual SysError SpecialFolder(int csidl, std::string* folder) = 0;
  // Writes the shortcut file `link_path` to `link` (its target path and
  // description; nothing else set), replacing an existing file.
  virtual ShellResult SaveShellLink(const std::string& link_path, const ShellLink& link) = 0;
  // Reads a shortcut file back.
  virtual ShellResult ReadShellLink(const std::string& link_path, ShellLink* link) = 0;
};

}  // namespace platform

#endif  // PLATFORM_SHELL_H_
