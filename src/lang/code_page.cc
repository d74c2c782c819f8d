// Byte classes of code page 932.
#include "lang/code_page.h"

namespace lang {

bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsCp932TrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool IsValidCp932(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsCp932LeadByte(byte)) {
      // A lead byte as the last byte fails too, so "A\x82" is false.
      if (i + 1 >= text.size() || !IsCp932TrailByte(static_cast<unsigned char>(text[i + 1]))) {
        return false;
      }
      // Steps past the trail byte so it is never judged alone; 0x80 and 0xA0 are valid as second
      // bytes though rejected standing alone.
      ++i;
    } else if (byte == 0x80 || byte == 0xA0 || byte >= 0xFD) {
      return false;
    }
  }
  return true;
}

}  // namespace lang
