// Escape resolution of stored texts: every escape that is resolved, every
// backslash that is kept, and two-byte characters whose second byte is 0x5C.
#include "lang/escapes.h"

#include <gtest/gtest.h>

#include <random>

namespace lang {
namespace {

struct EscapeCase {
  std::string text;
  std::string expected;
};

TEST(Escapes, ResolvesEachEscapeAndKeepsTheRest) {
  const EscapeCase cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a\\nb", "a\nb"},
      {"\\r", "\r"},
      {"\\t", "\t"},
      {"\\a", "\a"},
      {"\\b", "\b"},
      {"\\f", "\f"},
      {"\\v", "\v"},
      {"\\\\", "\\"},
      {"\\\"", "\""},
      {"\\'", "'"},
      {"\\?", "?"},
      {"\\101", "A"},                        // three octal digits
      {"\\12x", "\nx"},                      // two
      {"\\7", "\a"},                         // one
      {"\\1012", "A2"},                      // at most three
      {"\\377", "\xFF"},                     // the largest byte
      {"\\400", " 0"},                       // a third digit past 0xFF is not taken
      {"\\08", std::string(1, '\0') + "8"},  // 8 is no octal digit
      {"\\x41", "A"},
      {"\\x4", "\x04"},
      {"\\x4g", "\x04g"},
      {"\\x414", "A4"},   // at most two hexadecimal digits
      {"\\xaF", "\xAF"},  // either case
      {"\\xAf", "\xAF"},
      {"\\x", "\\x"},  // no digit: kept
      {"\\xg", "\\xg"},
      {"\\q", "\\q"},  // unknown escape: kept
      {"\\8", "\\8"},
      {"\\ ", "\\ "},
      {"end\\", "end\\"},   // backslash at the very end: kept
      {"\\\\n", "\\n"},     // an escaped backslash ends the escape
      {"\\q\\n", "\\q\n"},  // a kept pair does not hide what follows
      {"\\x\\n", "\\x\n"},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(ResolveEscapes(c.text, false), c.expected) << "text: " << c.text;
    // Without bytes of two-byte characters the code page makes no difference.
    EXPECT_EQ(ResolveEscapes(c.text, true), c.expected) << "text: " << c.text;
  }
}

TEST(Escapes, TwoByteCharacterWithBackslashSecondByteStaysWhole) {
  // "表" is 0x95 0x5C and "ソ" 0x83 0x5C in code page 932.
  const std::string hyou = "\x95\x5C";
  const std::string so = "\x83\x5C";
  EXPECT_EQ(ResolveEscapes(hyou + "n", true), hyou + "n");
  EXPECT_EQ(ResolveEscapes(hyou + "101", true), hyou + "101");
  EXPECT_EQ(ResolveEscapes(so + "\\n" + so, true), so + "\n" + so);
  EXPECT_EQ(ResolveEscapes("\\" + hyou + "n", true), "\\" + hyou + "n");
  // A lead byte at the very end is copied as it is.
  EXPECT_EQ(ResolveEscapes("a\x95", true), "a\x95");
  // In a single-byte code page the same bytes are a character and an escape.
  EXPECT_EQ(ResolveEscapes(hyou + "n", false), "\x95\n");
}

TEST(Escapes, ArbitraryBytesNeverGrowTheText) {
  std::mt19937 random(1234);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 40, '\0');
    for (char& c : text) c = "\\x0aF7n\x95\x5C"[random() % 10];
    EXPECT_LE(ResolveEscapes(text, false).size(), text.size());
    EXPECT_LE(ResolveEscapes(text, true).size(), text.size());
  }
}

}  // namespace
}  // namespace lang
