// The language choice on the real system, not a stand-in: CTest runs the
// lang tests once in an English and once in a Japanese locale (under Wine
// the system locale follows the Unix locale) and passes the locale
// identifier the system must then report in TR_EXPECT_LCID ("0x0411").
// Without it there is nothing to compare with and the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lang/catalogue.h"
#include "lang/languages.h"
#include "lang/package_sandbox.h"
#include "lang/tsilangdisp.h"

namespace lang {
namespace {

TEST(SystemLocaleTest, StartUpFollowsTheSystemLocale) {
  const char* expected_text = std::getenv("TR_EXPECT_LCID");
  if (expected_text == nullptr) GTEST_SKIP() << "TR_EXPECT_LCID is not set";
  const uint32_t expected = static_cast<uint32_t>(std::strtoul(expected_text, nullptr, 16));
  ASSERT_EQ(platform::Env::Default()->SystemDefaultLcid(), expected) << std::hex << expected;

  // The start-up sequence on the system's locale, with the built dictionary
  // in the program's package; only the temporary folder is the sandbox's.
  lang_test::PackageSandbox box;
  box.WriteExe(
      box.BuildPackage("payload.dxp", {{kDictionaryFileName, lang_test::BuiltDictionary()}}));
  TLangDataModule module(box.Env(), box.ExePath());
  TsiCustomLang main(std::string(kMainWindowName), kMainWindowTable, &module.siLangDispatcher);
  module.LoadDictionary(kDictionaryFileName);
  module.ChooseSystemLanguage();
  const bool japanese = (expected & kPrimaryLanguageMask) == kPrimaryLanguageJapanese;
  EXPECT_EQ(module.LanguagePrefix(), japanese ? "JPN_" : "ENG_");
  EXPECT_EQ(module.siLangDispatcher.ActiveLanguage(),
            japanese ? kLanguageJapanese : kLanguageEnglish);
  EXPECT_EQ(main.GetTextOrDefault("IDS_6"), japanese ? lang_test::kInstallJapanese : "Install");
}

}  // namespace
}  // namespace lang
