// The dictionary file the build makes from its source: every line is a valid
// entry, both windows' keys and the dictionary-only keys have texts in both
// languages, the English texts equal the built-in ones, and the Japanese texts
// are in code page 932.
#include <gtest/gtest.h>

#include "lang/catalogue.h"
#include "lang/code_page.h"
#include "lang/dictionary.h"
#include "lang/package_sandbox.h"
#include "lang/tsilangdisp.h"
#include "support/memory_env.h"

namespace lang {
namespace {

class BuiltDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bytes_.empty()) << TR_DICTIONARY_PATH; }
  const std::string bytes_ = lang_test::BuiltDictionary();
  const Dictionary dictionary_ = ParseDictionary(bytes_);
};

TEST_F(BuiltDictionaryTest, EveryLineIsTakenAndEndsWithCrLf) {
  size_t entry_lines = 0;
  std::string_view rest = bytes_;
  while (!rest.empty()) {
    if (TakeLine(&rest).find(kLangDelim) != std::string_view::npos) ++entry_lines;
  }
  size_t entries = 0;
  for (const auto& [name, table] : dictionary_) entries += table.EntryCount();
  EXPECT_EQ(entries, entry_lines);
  EXPECT_EQ(bytes_.substr(bytes_.size() - 2), "\r\n");
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] == '\n') {
      ASSERT_EQ(bytes_[i - 1], '\r') << i;
    }
  }
}

TEST_F(BuiltDictionaryTest, CoversBothWindowsInBothLanguages) {
  const std::pair<std::string_view, std::string_view> windows[] = {
      {kMainWindowName, kMainWindowTable}, {kSecondaryWindowName, kSecondaryWindowTable}};
  ASSERT_EQ(dictionary_.size(), 2u);
  for (const auto& [name, table_bytes] : windows) {
    const LangTable built_in = ParseLangTable(table_bytes);
    const LangTable& block = dictionary_.at(std::string(name));
    for (int s = 0; s < kNumOfSections; ++s) {
      const auto section = static_cast<LangSection>(s);
      for (const auto& [key, texts] : built_in.Entries(section)) {
        const LangTexts* translated = block.Find(section, key);
        ASSERT_NE(translated, nullptr) << name << " " << key;
        EXPECT_EQ((*translated)[0], texts[0]) << name << " " << key;
        EXPECT_EQ((*translated)[1].empty(), texts[0].empty()) << name << " " << key;
        EXPECT_TRUE(IsValidCp932((*translated)[1])) << key;
      }
    }
  }
}

TEST_F(BuiltDictionaryTest, DictionaryOnlyKeysHaveBothTexts) {
  const LangTable& main_table = dictionary_.at(std::string(kMainWindowName));
  for (const std::string_view key : {kKeyShortcut, kKeyUninstOk, kKeyUninstFail}) {
    const LangTexts* texts = main_table.Find(LangSection::kStrings, key);
    ASSERT_NE(texts, nullptr) << key;
    EXPECT_FALSE((*texts)[0].empty()) << key;
    EXPECT_FALSE((*texts)[1].empty()) << key;
  }
  // The shortcut name becomes a file name: no character a file name cannot
  // hold, and no 0x5C even as the second byte of a character.
  for (const std::string& text : *main_table.Find(LangSection::kStrings, kKeyShortcut)) {
    EXPECT_EQ(text.find_first_of("\\/:*?\"<>|"), std::string::npos) << text;
  }
}

TEST_F(BuiltDictionaryTest, LoadsOnAJapaneseSystemInCodePage932) {
  test_support::MemoryEnv env;
  env.AddFolder("C:\\Temp");
  env.lcid = 0x0411;
  env.AddFile("C:\\Setup\\AdminInst.sil", bytes_);
  TLangDataModule module(&env, "C:\\Setup\\setup.exe", PackageExtractor());
  TsiCustomLang main(std::string(kMainWindowName), kMainWindowTable, &module.siLangDispatcher);
  module.LoadDictionary(kDictionaryFileName);
  module.ChooseSystemLanguage();
  EXPECT_EQ(main.GetTextOrDefault("IDS_6"), lang_test::kInstallJapanese);
  EXPECT_EQ(main.GetTextOrDefault("SHORTCUT"),
            "Halvane Enterprise \x8a\xc7\x97\x9d\x83\x63\x81\x5b\x83\x8b");  // 管理ツール
  for (const auto& [key, texts] : main.Table().Entries(LangSection::kStrings)) {
    EXPECT_FALSE(main.GetTextOrDefault(key).empty()) << key;
  }
  module.siLangDispatcher.SetActiveLanguage(1);
  EXPECT_EQ(main.GetTextOrDefault("IDS_6"), "Install");
  EXPECT_EQ(main.GetTextOrDefault("IDS_12"), "Version : ");
}

}  // namespace
}  // namespace lang
