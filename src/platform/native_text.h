// Names as the system itself spells them, for programs that take file names
// from people and write names into packages (the package tool).
//
// The setup program works in the system's ANSI code page, as Env::Default()
// does. The package tool must reach any file name whatever that code page
// is, and stores member names in a Windows code page of its choosing. It
// works in the system's native text instead:
// - on posix, the bytes of file names as the locale spells them (the
//   program calls setlocale(LC_CTYPE, "") first; the plain C locale is
//   taken for UTF-8);
// - on Windows, UTF-8, which the native-text Env turns into the wide file
//   functions' UTF-16, so a Japanese name is reached on an English system.
// Texts in a Windows code page are converted to and from native text here;
// a character that the other side cannot hold fails the conversion with
// kErrorNoUnicodeTranslation, never turns into another character.
#ifndef PLATFORM_NATIVE_TEXT_H_
#define PLATFORM_NATIVE_TEXT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace platform {

// The Env whose path texts are native text. Owned by the platform layer,
// never deleted. Its AnsiCodePage() is 65001 (UTF-8): native text has no
// double-byte characters whose second byte could be taken for "\".
Env* NativeTextEnv();

// The program's arguments without its name, as native text: argv on posix,
// the wide command line on Windows (argv there is already cut down to the
// ANSI code page).
std::vector<std::string> NativeArguments(int argc, char** argv);

// Converts `text` in Windows code page `code_page` to native text, and back.
// kErrorNoUnicodeTranslation when a character cannot be held by the other
// side or `text` is not well formed; kErrorInvalidParameter for a code page
// the system does not know.
SysError CodePageToNative(uint32_t code_page, const std::string& text, std::string* native);
SysError NativeToCodePage(uint32_t code_page, const std::string& native, std::string* text);

// Native text as written to the standard streams: unchanged on posix; on
// Windows in the ANSI code page, a character it cannot hold shown as "?".
std::string NativeToDisplay(const std::string& native);

// Whether the standard error stream is a terminal (a console), where the
// package tool draws its progress bar.
bool StandardErrorIsTerminal();

// The system's own words for `error`, as native text without a line end
// ("Access is denied."); "system error N" when the system has none.
std::string SysErrorText(SysError error);

}  // namespace platform

#endif  // PLATFORM_NATIVE_TEXT_H_
