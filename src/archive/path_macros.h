// Where a package member goes on disk, and which member names and target
// folders a package accepts.
//
// A member is written to its target folder under its name. The target folder
// may begin with a path macro ("[WINDIR]", "[SYSDIR]", "[IOSYSDIR]",
// "[INSTALLDIR]", letter case ignored) that stands for a folder of the
// system; a destination given by the caller overrides the stored target.
//
// Names and targets come from package files, which may be hostile, so they
// are checked before anything is written: a name is one plain file name, a
// target is an optional macro followed by a relative folder path without "."
// or ".." segments (docs/format.md lists the rules). A member therefore never
// lands outside its destination folder, the macro's folder, or the current
// folder.
#ifndef ARCHIVE_PATH_MACROS_H_
#define ARCHIVE_PATH_MACROS_H_

#include <string>

#include "platform/env.h"

namespace archive {

// Longest joined target path, in characters.
constexpr size_t kMaxTargetPath = 255;

enum class PathCheck {
  kOk,
  kBadName,    // the member name is not one plain file name
  kBadTarget,  // the target folder could leave its base folder
  kNoBase,     // the target's macro names a folder that is not available
  kTooLong,    // the joined path is longer than kMaxTargetPath
};

// A one-line description of a refusal.
const char* PathCheckText(PathCheck check);

// One plain file name: 1 to 255 bytes; no control characters (below 0x20,
// 0x7F); none of \ / : * ? " < > |; not "." or ".."; not ending with a dot
// or a blank; not a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or
// without an extension). Bytes from 0x80 up are allowed.
bool IsPlainFileName(const std::string& name);

// Empty, or an optional macro followed by a relative folder path: segments
// that are plain file names, separated by "\" (or "/"), with at most one
// separator straight after the macro and one at the end. Any other text in
// brackets at the start (an unknown macro) is refused.
bool IsSafeTarget(const std::string& target);

// The folders that the macros stand for.
struct MacroFolders {
  std::string windows;  // [WINDIR]; empty when not available
  std::string system;   // [SYSDIR], and [IOSYSDIR] below it
  std::string install;  // [INSTALLDIR]; empty when not set

  // The Windows and system folders of `env`, and `install_folder`.
  static MacroFolders FromEnv(platform::Env* env, const std::string& install_folder);
};

// Resolves where the member `name` with target folder `target` goes:
// - `destination` empty: the target folder, its macro replaced;
// - `destination` with an extension names the file: its name replaces the
//   member's, and its folder part (when it has one) replaces the target;
// - any other `destination` names the folder to write into (a bare drive
//   changes nothing).
// The name is always checked; the target only when it is used. On kOk
// *path holds the result.
PathCheck ResolveTargetPath(const std::string& target, const std::string& name,
                            const std::string& destination, const MacroFolders& folders,
                            std::string* path);

}  // namespace archive

#endif  // ARCHIVE_PATH_MACROS_H_
