// Byte classes of the Windows ANSI code pages.
#include "common/code_page_bytes.h"

namespace common {

bool IsLeadByte(uint32_t code_page, unsigned char byte) {
  // Other code pages, 1252 and 65001 among them, have no lead bytes, so each of their bytes is a
  // character.
  switch (code_page) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

size_t NextCharacter(const std::string& text, size_t at, uint32_t code_page) {
  // A lead byte that is the text's last byte has no trail to pair with, so the step is one and the
  // walk never passes size().
  bool pair = IsLeadByte(code_page, static_cast<unsigned char>(text[at])) && at + 1 < text.size();
  return at + (pair ? 2 : 1);
}

size_t LastSeparator(const std::string& text, uint32_t code_page) {
  size_t last = std::string::npos;
  for (size_t at = 0; at < text.size(); at = NextCharacter(text, at, code_page)) {
    // Only character starts are tested, so a 0x5C trail byte is never taken for a separator; later
    // hits overwrite earlier ones.
    if (IsPathSeparator(text[at])) last = at;
  }
  return last;
}

}  // namespace common
