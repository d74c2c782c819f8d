// The translation components and the dispatcher: language switching and its
// events, text lookup with the fallback to language 1, and loading all linked
// components from a dictionary file.
#include "lang/si_lang.h"

#include <gtest/gtest.h>

#include <vector>

#include "lang/catalogue.h"
#include "support/memory_env.h"

namespace lang {
namespace {

// Each entry is a key, then an English text, then a Japanese text. SHORTCUT has an empty Japanese
// text to trigger the fallback. ESCAPED holds escapes in both texts, and its Japanese text starts
// with a pair whose second byte is 0x5C.
const char kDictionary[] =
    "[TFormMain]\r\n"
    "stStrings\r\n"
    "IDS_3\x01Next\x01\x8E\x9F\x82\xD6\x01\r\n"  // 次へ
    "ESCAPED\x01line\\none\x01\x95\x5C\\n\x01\r\n"
    "SHORTCUT\x01"
    "Halvane\x01\x01\r\n"
    "stCaptions\r\n"
    "BitBtnNext\x01&Next\x01\x8E\x9F\x82\xD6(&N)\x01\r\n"
    "[TFormSecondary]\r\n"
    "stDlgsCaptions\r\n"
    "Warning\x01Warning\x01\x8C\x78\x8D\x90\x01\r\n";

// Records the events of a component as "apply:N" and "change:N".
struct EventLog {
  // Bind replaces both handlers. Each event records the component's active language at the moment
  // it is raised.
  void Bind(TsiCustomLang* component) {
    component->OnApplyTexts = [this](TsiCustomLang& c) {
      events.push_back("apply:" + std::to_string(c.ActiveLanguage()));
    };
    component->OnChangeLanguage = [this](TsiCustomLang& c) {
      events.push_back("change:" + std::to_string(c.ActiveLanguage()));
    };
  }
  std::vector<std::string> events;
};

// Members are built in order, so the dispatcher exists before both components link to it. They are
// destroyed in reverse, so the components go first.
class SiLangTest : public ::testing::Test {
 protected:
  test_support::MemoryEnv env_;
  TsiLangDispatcher dispatcher_{&env_};
  TsiCustomLang main_{std::string(kMainWindowName), kMainWindowTable, &dispatcher_};
  TsiCustomLang secondary_{std::string(kSecondaryWindowName), kSecondaryWindowTable, &dispatcher_};
};

TEST_F(SiLangTest, StartsWithLanguageOne) {
  EXPECT_EQ(dispatcher_.ActiveLanguage(), 1);
  EXPECT_EQ(dispatcher_.Language(), "ENGLISH");
  EXPECT_EQ(dispatcher_.NumOfLanguages(), 2);
  EXPECT_EQ(main_.ActiveLanguage(), 1);
}

// Before any load, both languages give the built-in English texts. Keys outside the built-in
// strings give "". The final loop checks that every strings entry falls back to its first text.
TEST_F(SiLangTest, WithoutDictionaryBuiltInEnglishServesBothLanguages) {
  for (int language : {1, 2}) {
    dispatcher_.SetActiveLanguage(language);
    EXPECT_EQ(main_.GetTextOrDefault("IDS_26"), "Administrator Setup");
    EXPECT_EQ(main_.GetTextOrDefault("IDS_7"),
              " Configuration Administrator was successfully installed");
    EXPECT_EQ(main_.GetTextOrDefault("IDS_8"), "Errors were encountered while installing ");
    EXPECT_EQ(main_.GetTextOrDefault("IDS_12"), "Version : ");
    EXPECT_EQ(main_.GetTextOrDefault(kKeyShortcut), "");
    EXPECT_EQ(main_.GetTextOrDefault(kKeyUninstOk), "");
    EXPECT_EQ(main_.GetTextOrDefault(kKeyUninstFail), "");
    EXPECT_EQ(main_.GetTextOrDefault("NO_SUCH_KEY"), "");
    // Message keys live in their own section.
    EXPECT_EQ(main_.GetTextOrDefault("BitBtnNext"), "");
    EXPECT_EQ(main_.GetSectionText(LangSection::kCaptions, "BitBtnNext"), "&Next");
    for (const auto& [key, texts] : main_.Table().Entries(LangSection::kStrings)) {
      EXPECT_EQ(main_.GetTextOrDefault(key), texts[0]) << key;
    }
  }
}

// Only the switches to 2 and back to 1 change anything. Repeating 1 or 2, and the out-of-range 3
// and 0, raise nothing. Each component therefore logs exactly four events, with apply before
// change.
TEST_F(SiLangTest, EverySwitchRaisesApplyThenChangeOnceAndRepeatsRaiseNothing) {
  EventLog main_log, secondary_log;
  main_log.Bind(&main_);
  secondary_log.Bind(&secondary_);
  dispatcher_.SetActiveLanguage(1);  // already active
  EXPECT_TRUE(main_log.events.empty());
  dispatcher_.SetActiveLanguage(2);
  dispatcher_.SetActiveLanguage(2);
  dispatcher_.SetActiveLanguage(3);  // not a language
  dispatcher_.SetActiveLanguage(0);
  EXPECT_EQ(dispatcher_.ActiveLanguage(), 2);
  EXPECT_EQ(dispatcher_.Language(), "JAPANESE");
  dispatcher_.SetActiveLanguage(1);
  const std::vector<std::string> expected = {"apply:2", "change:2", "apply:1", "change:1"};
  EXPECT_EQ(main_log.events, expected);
  EXPECT_EQ(secondary_log.events, expected);
}

// SetFileName only records the path. LoadAllFromFile reads it, and each linked component raises
// apply then change once at language 1.
TEST_F(SiLangTest, LoadAllFromFileLoadsEveryWindowAndRaisesOneChangeEach) {
  env_.AddFile("C:\\app\\AdminInst.sil", kDictionary);
  EventLog main_log, secondary_log;
  main_log.Bind(&main_);
  secondary_log.Bind(&secondary_);
  dispatcher_.SetFileName("C:\\app\\AdminInst.sil");
  EXPECT_TRUE(main_log.events.empty());  // recording the name loads nothing
  EXPECT_EQ(dispatcher_.FileName(), "C:\\app\\AdminInst.sil");
  EXPECT_TRUE(dispatcher_.LoadAllFromFile("C:\\app\\AdminInst.sil"));
  EXPECT_EQ(main_log.events, (std::vector<std::string>{"apply:1", "change:1"}));
  EXPECT_EQ(secondary_log.events, (std::vector<std::string>{"apply:1", "change:1"}));

  EXPECT_EQ(main_.GetTextOrDefault("IDS_3"), "Next");
  EXPECT_EQ(main_.GetTextOrDefault("SHORTCUT"), "Halvane");
  // The "\n" escape in the English text is resolved to a newline when loaded.
  EXPECT_EQ(main_.GetTextOrDefault("ESCAPED"), "line\none");
  dispatcher_.SetActiveLanguage(2);
  EXPECT_EQ(main_.GetTextOrDefault("IDS_3"), "\x8E\x9F\x82\xD6");
  // The 0x5C stays as the second byte of the pair, and the "\n" escape after it still becomes a
  // newline.
  EXPECT_EQ(main_.GetTextOrDefault("ESCAPED"), "\x95\x5C\n");  // 表 keeps its 0x5C
  EXPECT_EQ(main_.GetTextOrDefault("SHORTCUT"), "Halvane");    // empty Japanese: language 1
  // IDS_26 is not in the file, so the built-in English text remains after the load, even in
  // language 2.
  EXPECT_EQ(main_.GetTextOrDefault("IDS_26"), "Administrator Setup");
  EXPECT_EQ(main_.GetSectionText(LangSection::kCaptions, "BitBtnNext"), "\x8E\x9F\x82\xD6(&N)");
  EXPECT_EQ(secondary_.GetSectionText(LangSection::kDlgsCaptions, "Warning"), "\x8C\x78\x8D\x90");
  // A key missing from the loaded section keeps its built-in text.
  EXPECT_EQ(secondary_.GetSectionText(LangSection::kDlgsCaptions, "Error"), "Error");
}

// A missing file returns false, raises no event, and leaves the built-in texts in place.
TEST_F(SiLangTest, MissingFileLoadsNothingAndRaisesNoEvent) {
  EventLog log;
  log.Bind(&main_);
  EXPECT_FALSE(dispatcher_.LoadAllFromFile("C:\\app\\AdminInst.sil"));
  EXPECT_TRUE(log.events.empty());
}

// The dispatcher starts at language 2, so a component linked afterwards must take that language at
// construction.
TEST(SiLang, ComponentsLinkAndUnlinkSafely) {
  test_support::MemoryEnv env;
  auto dispatcher = std::make_unique<TsiLangDispatcher>(&env);
  dispatcher->SetActiveLanguage(2);
  EventLog log;
  {
    // A component linking late takes the dispatcher's language.
    TsiCustomLang late("TFormLate", kSecondaryWindowTable, dispatcher.get());
    EXPECT_EQ(late.ActiveLanguage(), 2);
  }
  // This switch reaches only components still linked. The destroyed one must be gone from the
  // dispatcher's list by now.
  dispatcher->SetActiveLanguage(1);  // the destroyed component was unlinked
  TsiCustomLang survivor("TFormSurvivor", kSecondaryWindowTable, dispatcher.get());
  log.Bind(&survivor);
  // Once the dispatcher is destroyed, the survivor's own SetActiveLanguage still raises apply then
  // change.
  dispatcher.reset();  // unlinks the survivor, which stays usable
  survivor.SetActiveLanguage(2);
  EXPECT_EQ(log.events, (std::vector<std::string>{"apply:2", "change:2"}));
}

}  // namespace
}  // namespace lang
