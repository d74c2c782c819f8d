// Letter case without regard to the locale: only the 26 ASCII letters have
// a case here, as the names of members and files are compared on every
// system alike. The second byte of a double-byte character is never a letter
// (0x83 0x41 and 0x83 0x61 are two different Japanese characters), so the
// texts are walked character by character in their code page.
#ifndef COMMON_ASCII_CASE_H_
#define COMMON_ASCII_CASE_H_

#include <cstdint>
#include <string>

namespace common {

// `c` in lower case when it is an ASCII capital letter, else unchanged.
char AsciiLower(char c);

// `text` with every ASCII capital letter that is a character of its own in
// `code_page` made small; trail bytes are left alone.
std::string FoldAsciiCase(const std::string& text, uint32_t code_page);

// Whether `a` and `b` are equal once folded.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b, uint32_t code_page);

}  // namespace common

#endif  // COMMON_ASCII_CASE_H_
