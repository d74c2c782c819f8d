// The table parser: what an entry line must be, sections, and what a damaged
// table loses (only the damaged lines).
#include "lang/lang_table.h"

#include <gtest/gtest.h>

namespace lang {
namespace {

// An entry line is a key followed by two texts, each text ended by a 0x01 byte. Texts are kept
// byte for byte, so K keeps its spaces and E keeps two empty texts. The last line has no CR LF and
// is still read.
TEST(LangTable, ParsesSectionsAndEntries) {
  const LangTable table = ParseLangTable(
      "stCaptions\r\nA\x01"
      "a1\x01"
      "a2\x01\r\n"
      "stStrings\r\nK\x01 k1 \x01\x01\r\nE\x01\x01\x01");  // last line without CR LF
  // Three entries: A under captions, and K and E under strings. Section name lines add nothing to
  // the count.
  EXPECT_EQ(table.EntryCount(), 3u);
  EXPECT_EQ(*table.Find(LangSection::kCaptions, "A"), (LangTexts{"a1", "a2"}));
  EXPECT_EQ(*table.Find(LangSection::kStrings, "K"), (LangTexts{" k1 ", ""}));
  EXPECT_EQ(*table.Find(LangSection::kStrings, "E"), (LangTexts{"", ""}));
  // Lookups are per section. K exists only under kStrings, so the same key under kCaptions gives
  // nullptr.
  EXPECT_EQ(table.Find(LangSection::kCaptions, "K"), nullptr);
}

// Each bad line sits after GOOD and before AFTER. The parser must drop the bad line alone and keep
// both neighbours.
TEST(LangTable, SkipsBadLinesAndKeepsTheRest) {
  const std::string good = "stStrings\r\nGOOD\x01good\x01\x01\r\n";
  // Each of these is one byte over its limit. The exact limit is accepted, as the next test shows.
  const std::string long_text(kMaxTextLength + 1, 'a');
  const std::string long_key(kMaxKeyLength + 1, 'k');
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"no delimiters", "BAD"},
      {"too few delimiters",
       "BAD\x01"
       "a\x01"
       "b"},
      {"one text only",
       "BAD\x01"
       "a\x01"},
      {"too many texts",
       "BAD\x01"
       "a\x01"
       "b\x01"
       "c\x01"},
      {"text after the last delimiter",
       "BAD\x01"
       "a\x01"
       "b\x01"
       "c"},
      {"empty key",
       "\x01"
       "a\x01"
       "b\x01"},
      {"over-long key", long_key + "\x01"
                                   "a\x01"
                                   "b\x01"},
      {"over-long text", "BAD\x01" + long_text + "\x01\x01"},
      {"control byte in text",
       "BAD\x01"
       "a\tb\x01\x01"},
      {"NUL in text", std::string("BAD\x01"
                                  "a\0b\x01\x01",
                                  8)},
      {"stray CR in text",
       "BAD\x01"
       "a\rb\x01\x01"},
      {"Japanese lead byte at the end",
       "BAD\x01"
       "a\x01\x83\x01"},
      {"Japanese lead byte with bad trail",
       "BAD\x01"
       "a\x01\x83\x20\x01"},
      {"byte outside code page 932",
       "BAD\x01"
       "a\x01\xFF\x01"},
  };
  // Each case parses a fresh table, so a rejected line in one case cannot change the outcome of
  // another.
  for (const auto& c : cases) {
    // The good prefix opens stStrings, so BAD and AFTER would both land under kStrings if they
    // were accepted.
    const LangTable table = ParseLangTable(good + c.line +
                                           "\r\nAFTER\x01"
                                           "after\x01\x01\r\n");
    EXPECT_EQ(table.Find(LangSection::kStrings, "BAD"), nullptr) << c.what;
    ASSERT_NE(table.Find(LangSection::kStrings, "GOOD"), nullptr) << c.what;
    // A line without delimiters is read as a section name it does not know,
    // so the entries after it wait for the next known section.
    const bool section_line = std::string(c.what) == "no delimiters";
    // The comparison is against section_line. AFTER must be missing in the no-delimiter case and
    // present in every other case.
    EXPECT_EQ(table.Find(LangSection::kStrings, "AFTER") == nullptr, section_line) << c.what;
  }
}

// A text of exactly kMaxTextLength is accepted. 0x83 0x5C is a valid lead and trail pair. 0xFF
// 0xE9 passes as the English text, although 0xFF as the Japanese text is rejected in the bad-line
// cases.
TEST(LangTable, AcceptsLongestTextsAndSingleByteTextsInEnglish) {
  const std::string text(kMaxTextLength, 'a');
  const LangTable table = ParseLangTable("stStrings\r\nK\x01" + text + "\x01\x83\x5C\x01\r\n" +
                                         "L\x01\xFF\xE9\x01\x01\r\n");
  EXPECT_EQ((*table.Find(LangSection::kStrings, "K"))[0], text);
  EXPECT_EQ((*table.Find(LangSection::kStrings, "K"))[1], "\x83\x5C");
  EXPECT_EQ((*table.Find(LangSection::kStrings, "L"))[0], "\xFF\xE9");
}

// EARLY comes before any section, and LOST sits under a section name the parser does not know.
// That leaves KEPT under stHints as the only entry.
TEST(LangTable, UnknownSectionAndEntriesBeforeAnySectionAreSkipped) {
  const LangTable table = ParseLangTable(
      "EARLY\x01"
      "e\x01\x01\r\n"
      "stNoSuchSection\r\nLOST\x01"
      "l\x01\x01\r\n"
      "stHints\r\nKEPT\x01"
      "k\x01\x01\r\n");
  EXPECT_EQ(table.EntryCount(), 1u);
  EXPECT_NE(table.Find(LangSection::kHints, "KEPT"), nullptr);
}

// A's incoming English text is empty, so "a" stays and "ja" is added. B2 replaces "b", and B's
// empty Japanese changes nothing. C is a new key and is added whole.
TEST(LangTable, MergeAddsKeysAndReplacesOnlyNonEmptyTexts) {
  LangTable table = ParseLangTable(
      "stStrings\r\nA\x01"
      "a\x01\x01\r\nB\x01"
      "b\x01\x01\r\n");
  table.Merge(
      ParseLangTable("stStrings\r\nA\x01\x01"
                     "ja\x01\r\nB\x01"
                     "B2\x01\x01\r\n"
                     "C\x01"
                     "c\x01"
                     "jc\x01\r\n"));
  EXPECT_EQ(*table.Find(LangSection::kStrings, "A"), (LangTexts{"a", "ja"}));
  EXPECT_EQ(*table.Find(LangSection::kStrings, "B"), (LangTexts{"B2", ""}));
  EXPECT_EQ(*table.Find(LangSection::kStrings, "C"), (LangTexts{"c", "jc"}));
}

}  // namespace
}  // namespace lang
