// The built dictionary travels in the program's own package: packed by
// dexpac in the native build and packed here with TRDexPac, glued to a
// stand-in executable, it is extracted, loaded, shows Japanese texts on a
// Japanese system and is removed again at exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lang/catalogue.h"
#include "lang/package_sandbox.h"
#include "lang/tsilangdisp.h"

namespace lang {
namespace {

using lang_test::PackageSandbox;

TEST(DictionaryPackageTest, JapaneseSystemSeesJapaneseTextsFromThePackage) {
  struct Source {
    const char* what;
    std::string dexpac_package;  // empty: made here
  };
  std::vector<Source> sources = {{"packed with TRDexPac", ""}};
#ifdef TR_DICTIONARY_PACKAGE
  sources.push_back({"packed by dexpac in the build", TR_DICTIONARY_PACKAGE});
#endif
  const std::string dictionary = lang_test::BuiltDictionary();
  ASSERT_FALSE(dictionary.empty());
  for (const Source& source : sources) {
    PackageSandbox box;
    box.Env()->lcid = 0x0411;
    box.WriteExe(source.dexpac_package.empty()
                     ? box.BuildPackage("payload.dxp", {{kDictionaryFileName, dictionary}})
                     : source.dexpac_package);
    const std::string extracted = box.DictionaryFolder() + kDictionaryFileName;
    auto module = std::make_unique<TLangDataModule>(box.Env(), box.ExePath());
    TsiCustomLang main(std::string(kMainWindowName), kMainWindowTable, &module->siLangDispatcher);
    module->LoadDictionary(kDictionaryFileName);
    module->ChooseSystemLanguage();
    EXPECT_TRUE(module->DictionaryExtracted()) << source.what;
    EXPECT_EQ(box.ReadFile(extracted), dictionary) << source.what;
    EXPECT_EQ(module->LanguagePrefix(), "JPN_") << source.what;
    EXPECT_EQ(main.GetTextOrDefault("IDS_6"), lang_test::kInstallJapanese) << source.what;
    EXPECT_FALSE(main.GetTextOrDefault("UNINST_OK").empty()) << source.what;
    module.reset();
    EXPECT_FALSE(box.FileExists(extracted)) << source.what;
  }
}

}  // namespace
}  // namespace lang
