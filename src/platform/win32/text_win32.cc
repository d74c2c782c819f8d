// Texts and paths on Windows: full paths, and the
// conversion ANSI -> UTF-16 -> console (OEM) code page, refusing a text in
// which a character would be replaced by the default character or by a
// look-alike (a path spelt with a look-alike names another file).
#include <vector>

#include "common/code_page_bytes.h"
#include "platform/text.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsFullPath(const std::string& path) {
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' &&
      common::IsPathSeparator(path[2])) {
    return true;
  }
  // "\\server\share": two separators, then a name.
  return path.size() >= 3 && common::IsPathSeparator(path[0]) && common::IsPathSeparator(path[1]) &&
         !common::IsPathSeparator(path[2]);
}

bool ToConsoleCodePage(const std::string& ansi, std::string* console) {
  console->clear();
  if (ansi.empty()) return true;
  int length = static_cast<int>(ansi.size());
  int wide_length =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, nullptr, 0);
  if (wide_length <= 0) return false;
  std::vector<wchar_t> wide(wide_length);
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length, wide.data(),
                          wide_length) != wide_length) {
    return false;
  }
  BOOL defaulted = FALSE;
  int console_length = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), wide_length,
                                           nullptr, 0, nullptr, &defaulted);
  if (console_length <= 0 || defaulted) return false;
  std::vector<char> bytes(console_length);
  if (WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), wide_length, bytes.data(),
                          console_length, nullptr, &defaulted) != console_length ||
      defaulted) {
    return false;
  }
  console->assign(bytes.data(), bytes.size());
  return true;
}

}  // namespace platform
