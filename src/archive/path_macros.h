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
//
// Names and paths are texts in a Windows ANSI code page, given to every
// check: in a double-byte code page (932) the second byte of a character
// may be "\" or "|" and is neither a separator nor a reserved character.
#ifndef ARCHIVE_PATH_MACROS_H_
#define ARCHIVE_PATH_MACROS_H_

#include <cstdint>
#include <string>

#include "platform/env.h"

namespace archive {

// Longest joined target path, in characters.
constexpr size_t kMaxTargetPath = 255;

enum class PathCheck {
  kOk,
  kBadName,       // the member name is not one plain file name
  kBadTarget,     // the target folder could leave its base folder
  kUnknownMacro,  // the target folder starts with a bracketed word that is no macro
  kNoBase,        // the target's macro names a folder that is not available
  kTooLong,       // the joined path is longer than kMaxTargetPath
};

// A one-line description of a refusal.
const char* PathCheckText(PathCheck check);

// kOk for one plain file name: 1 to 255 bytes of whole characters; no
// control characters (below 0x20, 0x7F); none of \ / : * ? " < > |; not "."
// or ".."; not ending with a dot or a blank; not a device name (CON, PRN,
// AUX, NUL, COM1-9, LPT1-9, with or without an extension). Else kBadName.
PathCheck CheckName(const std::string& name, uint32_t code_page);

// kOk for an empty target, or an optional macro followed by a relative
// folder path: segments that are plain file names, separated by "\" (or
// "/"), with at most one separator straight after the macro and one at the
// end. kUnknownMacro for any other bracketed word at the start; else
// kBadTarget.
PathCheck CheckTarget(const std::string& target, uint32_t code_page);

// The member's own path: its target and name joined as a reader joins them,
// the macro still written as such ("[SYSDIR]\drivers\x.sys").
std::string MemberPath(const std::string& target, const std::string& name, uint32_t code_page);

// CheckName, then CheckTarget, then MemberPath is kTooLong when it is over
// kMaxTargetPath characters: no reader could write it.
PathCheck CheckMember(const std::string& target, const std::string& name, uint32_t code_page);

// The folders that the macros stand for.
struct MacroFolders {
  std::string windows;  // [WINDIR]; empty when not available
  std::string system;   // [SYSDIR], and [IOSYSDIR] below it
  std::string install;  // [INSTALLDIR]; empty when not set

  // The Windows and system folders of `env`, and `install_folder`.
  static MacroFolders FromEnv(platform::Env* env, const std::string& install_folder);
};

// The length of a macro at the start of `target` (letter case ignored), or
// 0 when it begins with none.
size_t MacroLength(const std::string& target);

// The folder that the macro at the start of `target` stands for: kOk with
// *base set, or kNoBase (also when `target` begins with no macro).
PathCheck MacroFolder(const std::string& target, const MacroFolders& folders, uint32_t code_page,
                      std::string* base);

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
                            uint32_t code_page, std::string* path);

}  // namespace archive

#endif  // ARCHIVE_PATH_MACROS_H_
