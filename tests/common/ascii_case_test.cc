// ASCII-only case folding that leaves the second byte of a double-byte
// character alone.
#include "common/ascii_case.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(AsciiCaseTest, OnlyAsciiLettersFold) {
  EXPECT_EQ(AsciiLower('A'), 'a');
  EXPECT_EQ(AsciiLower('Z'), 'z');
  EXPECT_EQ(AsciiLower('@'), '@');
  EXPECT_EQ(AsciiLower('['), '[');
  EXPECT_EQ(AsciiLower('\xC9'), '\xC9');  // E acute in 1252 keeps its case
  EXPECT_EQ(FoldAsciiCase("Read Me.TXT", 932), "read me.txt");
}

TEST(AsciiCaseTest, TrailBytesAreNotLetters) {
  const std::string a = "\x83\x41.txt";   // katakana A
  const std::string di = "\x83\x61.txt";  // katakana DI: A's trail byte in lower case
  EXPECT_EQ(FoldAsciiCase(a, 932), a);
  EXPECT_FALSE(EqualsIgnoringAsciiCase(a, di, 932));
  EXPECT_TRUE(EqualsIgnoringAsciiCase(a, "\x83\x41.TXT", 932));
  // In a single-byte code page the same bytes are two letters of one word.
  EXPECT_TRUE(EqualsIgnoringAsciiCase(a, di, 1252));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("ab", "abc", 932));
}

}  // namespace
}  // namespace common
