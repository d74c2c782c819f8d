// Resolution of C-style escapes in stored texts.
#include "lang/escapes.h"

#include "lang/code_page.h"

namespace lang {
namespace {

// The byte a one-letter escape stands for, or -1 when `letter` is none.
int SimpleEscape(char letter) {
  switch (letter) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'v':
      return '\v';
    case '\\':
      return '\\';
    case '"':
      return '"';
    case '\'':
      return '\'';
    case '?':
      return '?';
    default:
      return -1;
  }
}

int OctalDigit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string ResolveEscapes(std::string_view text, bool double_byte) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (double_byte && IsCp932LeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (c != '\\' || i + 1 == text.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    const char next = text[i + 1];
    if (const int simple = SimpleEscape(next); simple >= 0) {
      out.push_back(static_cast<char>(simple));
      i += 2;
    } else if (OctalDigit(next) >= 0) {
      int value = 0;
      size_t j = i + 1;
      while (j < text.size() && j < i + 4 && OctalDigit(text[j]) >= 0 &&
             value * 8 + OctalDigit(text[j]) <= 0xFF) {
        value = value * 8 + OctalDigit(text[j]);
        ++j;
      }
      out.push_back(static_cast<char>(value));
      i = j;
    } else if (next == 'x' && i + 2 < text.size() && HexDigit(text[i + 2]) >= 0) {
      int value = HexDigit(text[i + 2]);
      size_t j = i + 3;
      if (j < text.size() && HexDigit(text[j]) >= 0) {
        value = value * 16 + HexDigit(text[j]);
        ++j;
      }
      out.push_back(static_cast<char>(value));
      i = j;
    } else {
      // Kept as it stands; the byte after the backslash is copied on its own
      // turn, so a two-byte character there stays whole.
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace lang
