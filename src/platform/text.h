// How the system spells texts and paths, for the logic that composes them:
// whether a path is a full path (never relative to a current drive or
// folder), and the conversion of an ANSI text to the console (OEM) code page
// that the command interpreter reads batch files in. Which bytes open a
// two-byte character is a matter of the code page (Env::AnsiCodePage() and
// common/code_page_bytes.h).
#ifndef PLATFORM_TEXT_H_
#define PLATFORM_TEXT_H_

#include <string>

namespace platform {

// True for a path that names one place whatever the current drive and
// folder: on Windows a drive letter, ":" and "\" (or "/"), or a UNC path
// "\\server\share..."; on posix a path starting with "/" or "\".
bool IsFullPath(const std::string& path);

// `ansi` in the console code page. False when a character has no form
// there. On posix the text is returned as it is.
bool ToConsoleCodePage(const std::string& ansi, std::string* console);

}  // namespace platform

#endif  // PLATFORM_TEXT_H_
