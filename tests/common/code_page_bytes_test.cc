// Lead bytes per code page, and walking names character by character so
// that a trail byte 0x5C is never taken for a separator.
#include "common/code_page_bytes.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(CodePageBytesTest, LeadBytesPerCodePage) {
  struct Case {
    uint32_t code_page;
    unsigned char byte;
    bool lead;
  } cases[] = {
      {932, 0x80, false}, {932, 0x81, true},  {932, 0x9F, true},   {932, 0xA0, false},
      {932, 0xB1, false},  // a one-byte katakana
      {932, 0xDF, false}, {932, 0xE0, true},  {932, 0xFC, true},   {932, 0xFD, false},
      {932, 0x5C, false}, {936, 0x81, true},  {936, 0xFE, true},   {949, 0xB0, true},
      {950, 0xA4, true},  {950, 0xFF, false}, {1252, 0x83, false}, {65001, 0xE3, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeadByte(c.code_page, c.byte), c.lead) << c.code_page << " " << int(c.byte);
  }
}

TEST(CodePageBytesTest, CharactersAreWalkedWhole) {
  const std::string so = "\x83\x5C";  // katakana SO: its second byte is "\"
  const std::string text = "a" + so + "b\x83";
  EXPECT_EQ(NextCharacter(text, 0, 932), 1u);
  EXPECT_EQ(NextCharacter(text, 1, 932), 3u);
  EXPECT_EQ(NextCharacter(text, 3, 932), 4u);
  EXPECT_EQ(NextCharacter(text, 4, 932), 5u);  // a lead byte at the end stands alone
  EXPECT_EQ(NextCharacter(text, 1, 1252), 2u);
}

TEST(CodePageBytesTest, LastSeparatorSkipsTrailBytes) {
  struct Case {
    std::string text;
    uint32_t code_page;
    size_t last;
  } cases[] = {
      {"dir\\\x83\x5C.txt", 932, 3},   // SO.txt in dir
      {"dir\\\x83\x5C.txt", 1252, 5},  // in a single-byte code page it is "\"
      {"\x95\x5C\\x", 932, 2},         // a folder named HYOU
      {"a/b\\c", 932, 3},
      {"\x83\x5C", 932, std::string::npos},
      {"", 932, std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(LastSeparator(c.text, c.code_page), c.last) << c.text;
}

}  // namespace
}  // namespace common
