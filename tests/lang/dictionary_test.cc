// The dictionary file: window blocks, reading it through the Env, and damaged
// dictionaries, which load what they can and leave the built-in English texts.
#include "lang/dictionary.h"

#include <gtest/gtest.h>

#include "lang/catalogue.h"
#include "lang/si_lang.h"
#include "support/fault_env.h"
#include "support/memory_env.h"

namespace lang {
namespace {

// Two window blocks, preceded by a line outside any block. Each key is split from its text into a
// separate literal because of how hex escapes are read: written as "\x01Administrator", the escape
// would swallow the hex letters "Ad".
const char kTwoBlocks[] =
    "header lines before the first block are ignored\r\n"
    "[TFormMain]\r\n"
    "stStrings\r\n"
    "IDS_26\x01"
    "Administrator Setup\x01\x83\x5A\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76\x01\r\n"
    "SHORTCUT\x01"
    "Short\x01\x83\x56\x01\r\n"
    "[TFormSecondary]\r\n"
    "stDlgsCaptions\r\n"
    "Warning\x01Warning\x01\x8C\x78\x8D\x90\x01\r\n";

// The main block has 2 entries and the secondary block 1. Japanese texts come back as the raw
// bytes of the file.
TEST(Dictionary, SplitsIntoWindowBlocks) {
  const Dictionary dictionary = ParseDictionary(kTwoBlocks);
  ASSERT_EQ(dictionary.size(), 2u);
  const LangTable& main_table = dictionary.at("TFormMain");
  EXPECT_EQ(main_table.EntryCount(), 2u);
  EXPECT_EQ((*main_table.Find(LangSection::kStrings, "SHORTCUT"))[1], "\x83\x56");
  const LangTable& secondary = dictionary.at("TFormSecondary");
  EXPECT_EQ(secondary.EntryCount(), 1u);
  EXPECT_EQ((*secondary.Find(LangSection::kDlgsCaptions, "Warning"))[1], "\x8C\x78\x8D\x90");
}

// The second "[W]" adds B to the first W, giving 2 entries. "[X]" stays as an empty block. "[]"
// adds no block, so the total is 2. Lines ending in a bare LF are read like CR LF lines.
TEST(Dictionary, BlockNamedTwiceIsMergedAndBareLfIsAccepted) {
  const Dictionary dictionary = ParseDictionary(
      "[W]\nstStrings\nA\x01"
      "a\x01\x01\n[X]\n[W]\nstStrings\nB\x01"
      "b\x01\x01\n[]\n");
  ASSERT_EQ(dictionary.size(), 2u);
  EXPECT_EQ(dictionary.at("W").EntryCount(), 2u);
  EXPECT_EQ(dictionary.at("X").EntryCount(), 0u);
}

// On failure the output is cleared, not left as "stale". A file one byte over kMaxDictionaryBytes
// is refused the same way as a missing one.
TEST(Dictionary, ReadsThroughTheEnv) {
  test_support::MemoryEnv env;
  env.AddFile("C:\\d\\a.sil", kTwoBlocks);
  std::string bytes = "stale";
  EXPECT_TRUE(ReadDictionaryFile(&env, "C:\\d\\a.sil", &bytes));
  EXPECT_EQ(bytes, kTwoBlocks);
  EXPECT_FALSE(ReadDictionaryFile(&env, "C:\\d\\missing.sil", &bytes));
  EXPECT_TRUE(bytes.empty());
  env.AddFile("C:\\d\\huge.sil", std::string(kMaxDictionaryBytes + 1, 'x'));
  EXPECT_FALSE(ReadDictionaryFile(&env, "C:\\d\\huge.sil", &bytes));
  EXPECT_TRUE(bytes.empty());
}

// The reader must retry through refused opens and a refused read and still return every byte. When
// opens are refused every time, it returns false with empty output.
TEST(Dictionary, ReadRetriesAFileHeldForAMoment) {
  test_support::MemoryEnv memory;
  memory.AddFile("C:\\d\\a.sil", kTwoBlocks);
  test_support::FaultEnv env(&memory);
  std::string bytes;
  // A scanner holding the fresh file: the first opens and a read are refused.
  env.Fail(test_support::FaultCall::kOpen, 1, platform::kErrorSharingViolation, 3);
  env.Fail(test_support::FaultCall::kRead, 1, platform::kErrorSharingViolation, 2);
  EXPECT_TRUE(ReadDictionaryFile(&env, "C:\\d\\a.sil", &bytes));
  EXPECT_EQ(bytes, kTwoBlocks);
  // Held for good: no dictionary, and no exception either.
  env.Fail(test_support::FaultCall::kOpen, 1, platform::kErrorSharingViolation,
           test_support::FaultEnv::kAlways);
  EXPECT_FALSE(ReadDictionaryFile(&env, "C:\\d\\a.sil", &bytes));
  EXPECT_TRUE(bytes.empty());
}

// Loads `bytes` into a main-window component on language 2 and checks that
// the built-in English texts all survived.
void ExpectBuiltInEnglishRemains(const std::string& bytes, const char* what) {
  // The component has no dispatcher and is set to Japanese before loading. Whatever the dictionary
  // holds, the English column of every built-in key must keep its built-in text.
  TsiCustomLang component(std::string(kMainWindowName), kMainWindowTable, nullptr);
  component.SetActiveLanguage(kLanguageJapanese);
  component.LoadFromDictionary(ParseDictionary(bytes));
  const LangTable built_in = ParseLangTable(kMainWindowTable);
  for (int s = 0; s < kNumOfSections; ++s) {
    const auto section = static_cast<LangSection>(s);
    for (const auto& [key, texts] : built_in.Entries(section)) {
      EXPECT_EQ((*component.Table().Find(section, key))[0], texts[0]) << what << " " << key;
    }
  }
}

// Only one case has a whole IDS_26 entry. The cut after "SHORTCUT" + 10 bytes keeps that entry and
// drops the partial second one. Cutting after the lead byte of a two-byte character discards that
// Japanese text. A blanked English text does not erase the built-in one. In all other cases,
// language 2 falls back to English.
TEST(Dictionary, DamagedDictionariesLoadWhatTheyCan) {
  const std::string full = kTwoBlocks;
  const struct {
    const char* what;
    std::string bytes;
    const char* ids26_japanese;  // expected GetTextOrDefault("IDS_26") on language 2
  } cases[] = {
      {"empty", "", "Administrator Setup"},
      {"truncated inside the first entry", full.substr(0, 90), "Administrator Setup"},
      {"truncated after the first entry", full.substr(0, full.find("SHORTCUT") + 10),
       "\x83\x5A\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76"},
      {"truncated inside a two-byte character", full.substr(0, full.find("\x83\x76") + 1),
       "Administrator Setup"},
      {"line with no delimiters", "[TFormMain]\r\nstStrings\r\nIDS_26 Setup\r\n",
       "Administrator Setup"},
      {"unknown section",
       "[TFormMain]\r\nstBogus\r\nIDS_26\x01"
       "X\x01Y\x01\r\n",
       "Administrator Setup"},
      {"unknown window",
       "[TFormOther]\r\nstStrings\r\nIDS_26\x01"
       "X\x01Y\x01\r\n",
       "Administrator Setup"},
      {"over-long text",
       "[TFormMain]\r\nstStrings\r\nIDS_26\x01" + std::string(kMaxTextLength + 1, 'X') +
           "\x01Y\x01\r\n",
       "Administrator Setup"},
      {"bytes invalid in code page 932",
       "[TFormMain]\r\nstStrings\r\nIDS_26\x01X\x01\xFD\xFE\x01\r\n", "Administrator Setup"},
      {"English blanked by the dictionary", "[TFormMain]\r\nstStrings\r\nIDS_26\x01\x01\x01\r\n",
       "Administrator Setup"},
      {"random bytes", std::string("\x01\r\n\x01[\x83]\n\n\x01\x01\x01stStrings\x01", 20),
       "Administrator Setup"},
  };
  // Each case is checked twice: first that the English column survived, then which text language 2
  // shows for IDS_26.
  for (const auto& c : cases) {
    ExpectBuiltInEnglishRemains(c.bytes, c.what);
    TsiCustomLang component(std::string(kMainWindowName), kMainWindowTable, nullptr);
    component.SetActiveLanguage(kLanguageJapanese);
    component.LoadFromDictionary(ParseDictionary(c.bytes));
    EXPECT_EQ(component.GetTextOrDefault("IDS_26"), c.ids26_japanese) << c.what;
  }
}

}  // namespace
}  // namespace lang
