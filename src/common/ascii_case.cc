// ASCII-only letter case.
#include "common/ascii_case.h"

#include "common/code_page_bytes.h"

namespace common {

// Only bytes 'A' to 'Z' change; every other byte, any byte of 0x80 and up among them, is returned
// as it is.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldAsciiCase(const std::string& text, uint32_t code_page) {
  std::string folded = text;
  // Stepping by NextCharacter skips trail bytes, so in code page 932 the pair 0x83 0x41 stays
  // unchanged while a lone 0x41 becomes 0x61.
  for (size_t at = 0; at < folded.size(); at = NextCharacter(folded, at, code_page)) {
    folded[at] = AsciiLower(folded[at]);
  }
  return folded;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b, uint32_t code_page) {
  // Folding keeps each length, so the size check settles unequal sizes without making the two
  // copies.
  return a.size() == b.size() && FoldAsciiCase(a, code_page) == FoldAsciiCase(b, code_page);
}

}  // namespace common
