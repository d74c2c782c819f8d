// The windows' composite texts from the built-in English catalogue: the
// product name joined with the dictionary texts as they stand.
#include "app/setup_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/catalogue.h"
#include "lang/si_lang.h"

namespace app {
namespace {

TEST(SetupTexts, BuiltInEnglish) {
  lang::TsiCustomLang texts(std::string(lang::kMainWindowName), lang::kMainWindowTable, nullptr);
  const TextFunction text = [&](std::string_view key) { return texts.GetTextOrDefault(key); };
  EXPECT_EQ(RefusalText(text),
            "Halvane Enterprise Administrator Setup will only work on Windows 2000/XP.");
  EXPECT_EQ(WindowCaption(text), "Halvane Enterprise Administrator Setup");
  EXPECT_EQ(InstalledText(text),
            "Halvane Enterprise Configuration Administrator was successfully installed");
  EXPECT_EQ(InstallFailedText(text),
            "Errors were encountered while installing Halvane Enterprise Configuration "
            "Administrator");
  EXPECT_EQ(UninstallCaption(text), "Halvane Enterprise was successfully uninstalled");
  EXPECT_EQ(text(kKeyDamagedSetup),
            "The setup file is damaged or incomplete; nothing was changed.");
  EXPECT_FALSE(text(kKeyAlreadyRunning).empty());
}

}  // namespace
}  // namespace app
