// Byte classes of code page 932 (Japanese, double-byte): which bytes open a
// two-byte character and whether a text is a well-formed sequence of
// characters. The dictionary loader rejects malformed Japanese texts, and the
// escape resolution steps over two-byte characters, whose second byte may be
// 0x5C, the backslash.
#ifndef LANG_CODE_PAGE_H_
#define LANG_CODE_PAGE_H_

#include <string_view>

namespace lang {

// True for the first byte of a two-byte character (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char byte);

// True for a valid second byte of a two-byte character (0x40-0x7E, 0x80-0xFC).
bool IsCp932TrailByte(unsigned char byte);

// True when `text` is made of whole characters of code page 932: every lead
// byte is followed by a trail byte, and no byte outside the code page's
// single-byte set (0x80, 0xA0, 0xFD-0xFF) stands alone.
bool IsValidCp932(std::string_view text);

}  // namespace lang

#endif  // LANG_CODE_PAGE_H_
