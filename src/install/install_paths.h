// Path texts of the installation engine: the length every path must fit,
// the parent of a folder, the test that a folder is this product's own
// install folder, and the shortcut's file name made safe.
//
// Folder texts end with a separator, so that file names are appended
// directly. Paths go to the system's ANSI calls, which take at most
// kMaxPath - 1 characters: a longer path is an error, never cut short.
#ifndef INSTALL_INSTALL_PATHS_H_
#define INSTALL_INSTALL_PATHS_H_

#include <cstddef>
#include <string>

namespace install {

// Room the system's ANSI path calls have for a path, terminating zero
// included.
constexpr size_t kMaxPath = 260;

// True when `path` fits the system's path calls.
bool FitsPath(const std::string& path);

// `folder` with a trailing separator ("\" unless it ends with "/" or "\"
// already).
std::string WithSeparator(const std::string& folder);

// `folder` without its trailing separators, as the system's folder calls
// and "rd" want it; a drive root ("C:\") keeps its separator.
std::string WithoutSeparator(std::string folder);

// The parent of `path`, ending with its separator: "C:\A\B" and "C:\A\B\"
// both give "C:\A\". A path of 3 characters or fewer, or one without a
// separator before its last character, is returned unchanged.
std::string ParentFolder(const std::string& path);

// True when `folder` is a full path whose last two parts are the maker and
// the product folder ("...\Kelsarin\Halvane Enterprise", letter case
// ignored, with or without a trailing separator), with no empty, "." or
// ".." part and no character a file name cannot hold. Only such a folder
// is ever emptied by the uninstaller.
bool IsProductFolder(const std::string& folder);

// True when two names are equal without regard to ASCII letter case.
bool SameName(const std::string& a, const std::string& b);

// `name` made into a shortcut file name (without ".lnk"): characters a file
// name cannot hold and path separators are dropped (two-byte characters of
// `code_page`, the system's, are kept whole), blanks at either end and dots at
// the end are trimmed, and a name left empty or naming a device ("CON",
// "NUL", "COM1" ...) becomes the product name.
std::string ShortcutFileName(const std::string& name, uint32_t code_page);

}  // namespace install

#endif  // INSTALL_INSTALL_PATHS_H_
