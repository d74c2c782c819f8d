// Byte classes of the Windows ANSI code pages that file names are written in.
//
// In a double-byte code page (932 Japanese; 936, 949 and 950 Chinese and
// Korean) a lead byte opens a two-byte character whose second byte (the
// trail byte) may be any of 0x40 and up, among them "\" (0x5C) and "|"
// (0x7C): a byte-wise scan would take the second half of a character such as
// 0x83 0x5C for a path separator. Code that looks for separators, reserved
// characters or letters in a name walks it character by character with
// these helpers. Every other code page (1252, UTF-8 as 65001) has no lead
// bytes: every byte below 0x80 stands for itself.
#ifndef COMMON_CODE_PAGE_BYTES_H_
#define COMMON_CODE_PAGE_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace common {

// The product's Japanese code page, which also holds every ASCII name.
constexpr uint32_t kCodePageJapanese = 932;
constexpr uint32_t kCodePageWestern = 1252;
constexpr uint32_t kCodePageUtf8 = 65001;

// Whether `c` separates the parts of a path: "\" or "/". A byte of its own
// only: walk a name character by character before asking about a byte.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Whether `byte` opens a two-byte character in `code_page`.
bool IsLeadByte(uint32_t code_page, unsigned char byte);

// The index just past the character that starts at `at` (at < text.size()):
// at + 2 for a lead byte followed by another byte, else at + 1. A lead byte
// at the end of the text stands alone.
size_t NextCharacter(const std::string& text, size_t at, uint32_t code_page);

// The index of the last character of `text` that is "\" or "/", or npos.
size_t LastSeparator(const std::string& text, uint32_t code_page);

}  // namespace common

#endif  // COMMON_CODE_PAGE_BYTES_H_
