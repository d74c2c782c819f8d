// The language module: where the dictionary is taken from (the program's own
// package through the extractor, else beside the program), the clean-up at
// exit, the language choice from the locale, and the start-up sequence.
#include "lang/tsilangdisp.h"

#include <gtest/gtest.h>

#include <vector>

#include "lang/catalogue.h"
#include "support/memory_env.h"

namespace lang {
namespace {

// The paths the tests compare exactly: the program, the dictionary copy beside it, the folder the
// module is expected to extract into, and the copy extracted there. Separators and the trailing
// backslash of kTempFolder must match what the module builds.
const char kExePath[] = "C:\\Setup\\setup.exe";
const char kBesideExe[] = "C:\\Setup\\AdminInst.sil";
const char kTempFolder[] = "C:\\Temp\\_$Hv\\";
const char kExtracted[] = "C:\\Temp\\_$Hv\\AdminInst.sil";

// Builds a one-section dictionary in which IDS_26 carries the two given texts and SHORTCUT carries
// "Short". Each field ends with \x01 and each line with CRLF, and an empty japanese argument
// leaves that field empty. The tests tell the copies apart only by IDS_26's English text.
std::string DictionaryWithIds26(const std::string& english, const std::string& japanese) {
  return "[TFormMain]\r\nstStrings\r\nIDS_26\x01" + english + "\x01" + japanese +
         "\x01\r\nSHORTCUT\x01Short\x01\x01\r\n";
}

// An extractor over a fake package: the members it holds and the calls made.
struct FakePackage {
  PackageExtractor Extractor(test_support::MemoryEnv* env) {
    // The call is recorded before anything can fail, so tests can count attempts even when
    // extraction fails. The member is written only if the package holds that name and the folder
    // already exists. With fail_after_writing set, the file is left behind and failure is still
    // reported, so the module has to clean it up. The closure holds this and env by pointer, so
    // both must outlive any module that keeps it.
    return [this, env](const std::string& package_path, const std::string& name,
                       const std::string& folder) {
      calls.push_back(package_path + "|" + name + "|" + folder);
      const auto member = members.find(name);
      if (member == members.end()) return false;
      if (!env->HasFolder(folder)) return false;
      env->AddFile(folder + name, member->second);
      return !fail_after_writing;
    };
  }
  std::map<std::string, std::string> members;
  bool fail_after_writing = false;
  std::vector<std::string> calls;
};

// The two windows of the program, linked to the module's dispatcher, with
// their change events counted.
struct Windows {
  // Both windows hang on the module's one dispatcher, so a single language change reaches both.
  // Each handler appends the language active after the event, giving the sequences the start-up
  // tests compare.
  explicit Windows(TLangDataModule* module)
      : main(std::string(kMainWindowName), kMainWindowTable, &module->siLangDispatcher),
        secondary(std::string(kSecondaryWindowName), kSecondaryWindowTable,
                  &module->siLangDispatcher) {
    main.OnChangeLanguage = [this](TsiCustomLang& c) {
      main_changes.push_back(c.ActiveLanguage());
    };
    secondary.OnChangeLanguage = [this](TsiCustomLang& c) {
      secondary_changes.push_back(c.ActiveLanguage());
    };
  }
  TsiCustomLang main;
  TsiCustomLang secondary;
  std::vector<int> main_changes;
  std::vector<int> secondary_changes;
};

class LangDataModuleTest : public ::testing::Test {
 protected:
  // Only the parent of the extraction folder exists at first, so the module must create its own
  // folder below it before extracting.
  void SetUp() override { env_.AddFolder("C:\\Temp"); }
  std::unique_ptr<TLangDataModule> MakeModule() {
    // Every module shares env_ and an extractor bound to package_. Both are fixture members, so
    // they outlive any module released within the test.
    return std::make_unique<TLangDataModule>(&env_, kExePath, package_.Extractor(&env_));
  }
  test_support::MemoryEnv env_;
  FakePackage package_;
};

// Before any dictionary or locale is applied, the module is in language 1 with the ENG_ prefix and
// has extracted nothing.
TEST_F(LangDataModuleTest, CreatedWithLanguageOneAndEnglishPrefix) {
  const auto module = MakeModule();
  EXPECT_EQ(module->LanguagePrefix(), "ENG_");
  EXPECT_EQ(module->siLangDispatcher.ActiveLanguage(), 1);
  EXPECT_FALSE(module->DictionaryExtracted());
}

// With copies both in the package and beside the program, the package copy wins. The extractor is
// called once with the program path, the member name and the temporary folder, and the dispatcher
// reads the extracted file.
TEST_F(LangDataModuleTest, PackageCopyIsExtractedUsedAndDeletedAtExit) {
  package_.members["AdminInst.sil"] = DictionaryWithIds26("From package", "");
  env_.AddFile(kBesideExe, DictionaryWithIds26("Beside exe", ""));
  auto module = MakeModule();
  Windows windows(module.get());
  module->LoadDictionary(kDictionaryFileName);
  EXPECT_EQ(package_.calls,
            (std::vector<std::string>{std::string(kExePath) + "|AdminInst.sil|" + kTempFolder}));
  EXPECT_TRUE(module->DictionaryExtracted());
  EXPECT_EQ(module->DictionaryFolder(), kTempFolder);
  EXPECT_EQ(module->siLangDispatcher.FileName(), kExtracted);
  EXPECT_EQ(windows.main.GetTextOrDefault("IDS_26"), "From package");
  EXPECT_TRUE(env_.HasFile(kExtracted));
  // Destruction alone, with no DataModuleDestroy call, deletes the extracted copy but neither the
  // folder nor the copy beside the program.
  module.reset();
  EXPECT_FALSE(env_.HasFile(kExtracted));
  EXPECT_TRUE(env_.HasFolder("C:\\Temp\\_$Hv"));  // the folder stays
  EXPECT_TRUE(env_.HasFile(kBesideExe));
}

TEST_F(LangDataModuleTest, CopyBesideExeIsLoadedInPlaceAndKept) {
  env_.AddFile(kBesideExe, DictionaryWithIds26("Beside exe", ""));
  auto module = MakeModule();
  Windows windows(module.get());
  module->LoadDictionary(kDictionaryFileName);
  // The extractor is still tried once; the package lacks the member, so the copy beside the
  // program is read where it lies.
  EXPECT_EQ(package_.calls.size(), 1u);
  EXPECT_FALSE(module->DictionaryExtracted());
  EXPECT_EQ(module->DictionaryFolder(), "C:\\Setup\\");
  EXPECT_EQ(module->siLangDispatcher.FileName(), kBesideExe);
  EXPECT_EQ(windows.main.GetTextOrDefault("IDS_26"), "Beside exe");
  // The exit clean-up then runs twice, once here and once in destruction, and neither run deletes
  // anything, as delete_calls shows.
  module->DataModuleDestroy();
  module.reset();
  EXPECT_TRUE(env_.HasFile(kBesideExe));
  EXPECT_EQ(env_.delete_calls, 0);
}

// With no copy anywhere, no file name is set and no change event fires. Texts come from the
// built-in tables: IDS_26 gives "Administrator Setup" and SHORTCUT gives an empty text.
TEST_F(LangDataModuleTest, NoDictionaryAnywhereKeepsBuiltInTexts) {
  auto module = MakeModule();
  Windows windows(module.get());
  module->LoadDictionary(kDictionaryFileName);
  EXPECT_FALSE(module->DictionaryExtracted());
  EXPECT_EQ(module->siLangDispatcher.FileName(), "");
  EXPECT_TRUE(windows.main_changes.empty());
  EXPECT_EQ(windows.main.GetTextOrDefault("IDS_26"), "Administrator Setup");
  EXPECT_EQ(windows.main.GetTextOrDefault("SHORTCUT"), "");
}

// Both copies exist, yet the extractor must not be called. With an empty temporary path there is
// no folder to extract into, and with an empty PackageExtractor there is nothing to call.
TEST_F(LangDataModuleTest, PackageWithoutExtractorOrTempFolderFallsBackToExeFolder) {
  env_.AddFile(kBesideExe, DictionaryWithIds26("Beside exe", ""));
  package_.members["AdminInst.sil"] = DictionaryWithIds26("From package", "");
  const struct {
    const char* what;
    std::string temp_path;
    bool with_extractor;
  } cases[] = {
      {"no temporary folder", "", true},
      {"no package reader", "C:\\Temp\\", false},
  };
  for (const auto& c : cases) {
    package_.calls.clear();
    env_.temp_path = c.temp_path;
    // A local module per case, destroyed at the end of each pass before the next case clears the
    // recorded calls.
    TLangDataModule module(&env_, kExePath,
                           c.with_extractor ? package_.Extractor(&env_) : PackageExtractor());
    Windows windows(&module);
    module.LoadDictionary(kDictionaryFileName);
    EXPECT_TRUE(package_.calls.empty()) << c.what;
    EXPECT_EQ(module.DictionaryFolder(), "C:\\Setup\\") << c.what;
    EXPECT_EQ(windows.main.GetTextOrDefault("IDS_26"), "Beside exe") << c.what;
  }
}

// Two folders of the temporary path are missing; the module creates the whole chain down to its
// own folder before extracting.
TEST_F(LangDataModuleTest, MissingTempParentsAreCreated) {
  env_.temp_path = "C:\\Documents\\User\\Temp\\";
  package_.members["AdminInst.sil"] = DictionaryWithIds26("From package", "");
  auto module = MakeModule();
  module->LoadDictionary(kDictionaryFileName);
  EXPECT_TRUE(env_.HasFolder("C:\\Documents\\User\\Temp\\_$Hv"));
  EXPECT_TRUE(module->DictionaryExtracted());
  EXPECT_EQ(module->DictionaryFolder(), "C:\\Documents\\User\\Temp\\_$Hv\\");
}

// Folder creation fails, but the extractor is still called with the intended folder. The fake
// refuses because that folder is absent, so the module falls back to the copy beside the program.
TEST_F(LangDataModuleTest, UncreatableTempFolderIsTriedThenExeFolderIsUsed) {
  env_.fail_create_directory = true;
  env_.AddFile(kBesideExe, DictionaryWithIds26("Beside exe", ""));
  package_.members["AdminInst.sil"] = DictionaryWithIds26("From package", "");
  auto module = MakeModule();
  Windows windows(module.get());
  module->LoadDictionary(kDictionaryFileName);
  EXPECT_EQ(package_.calls.size(), 1u);  // tried with the remembered folder
  EXPECT_FALSE(module->DictionaryExtracted());
  EXPECT_EQ(windows.main.GetTextOrDefault("IDS_26"), "Beside exe");
}

// The fake writes the file and then reports failure. The module must delete that partial copy and
// mark nothing extracted. With no copy beside the program, the built-in text stays.
TEST_F(LangDataModuleTest, FailedExtractionLeavesNoPartialCopy) {
  package_.members["AdminInst.sil"] = DictionaryWithIds26("Partial", "");
  package_.fail_after_writing = true;
  auto module = MakeModule();
  Windows windows(module.get());
  module->LoadDictionary(kDictionaryFileName);
  EXPECT_FALSE(module->DictionaryExtracted());
  EXPECT_FALSE(env_.HasFile(kExtracted));
  EXPECT_EQ(windows.main.GetTextOrDefault("IDS_26"), "Administrator Setup");
}

TEST_F(LangDataModuleTest, ExtractedCopyAlreadyRemovedAtExitIsNoError) {
  package_.members["AdminInst.sil"] = DictionaryWithIds26("From package", "");
  auto module = MakeModule();
  module->LoadDictionary(kDictionaryFileName);
  // The test deletes the extracted copy itself. Two DataModuleDestroy calls and destruction then
  // make no delete call of their own, so the count stays at one.
  ASSERT_TRUE(env_.DeleteFile(kExtracted) == platform::kErrorSuccess);
  module->DataModuleDestroy();
  module->DataModuleDestroy();
  module.reset();
  EXPECT_EQ(env_.delete_calls, 1);  // only the test's own
}

// Only the primary language decides. It is the low ten bits of the locale identifier and must
// equal 0x11, so sub-language bits (0x08xx, 0xFCxx) and a sort identifier above bit 16 change
// nothing. By contrast, 0x0511 & 0x3FF is 0x111 and stays English, as do 0 and every other
// language.
TEST_F(LangDataModuleTest, ChoosesJapaneseForEveryJapaneseLocaleOnly) {
  const struct {
    uint32_t lcid;
    int language;
    const char* prefix;
  } cases[] = {
      {0x0411, 2, "JPN_"},                           // Japanese (Japan)
      {0x0011, 2, "JPN_"},                           // Japanese, neutral sub-language
      {0x0811, 2, "JPN_"},                           // any other sub-language
      {0xFC11, 2, "JPN_"}, {0x00010411, 2, "JPN_"},  // with a sort identifier
      {0x0409, 1, "ENG_"},                           // English (United States)
      {0x0809, 1, "ENG_"},                           // English (United Kingdom)
      {0x0804, 1, "ENG_"},                           // Chinese (PRC)
      {0x0404, 1, "ENG_"},                           // Chinese (Taiwan)
      {0x0412, 1, "ENG_"},                           // Korean
      {0x0407, 1, "ENG_"},                           // German
      {0x0511, 1, "ENG_"},                           // primary language 0x111, not 0x11
      {0x0000, 1, "ENG_"},
  };
  for (const auto& c : cases) {
    env_.lcid = c.lcid;
    // A fresh module per locale, so no earlier choice carries over.
    auto module = MakeModule();
    module->ChooseSystemLanguage();
    EXPECT_EQ(module->siLangDispatcher.ActiveLanguage(), c.language) << std::hex << c.lcid;
    EXPECT_EQ(module->LanguagePrefix(), c.prefix) << std::hex << c.lcid;
  }
}

// With a dictionary, loading fires one change to language 1, and a Japanese locale then fires a
// second change to 2. Without a dictionary, only the Japanese switch fires. Both windows must see
// the same sequence, and without a dictionary IDS_26 keeps its built-in text even in Japanese.
TEST_F(LangDataModuleTest, StartUpEventsWithAndWithoutDictionary) {
  const struct {
    const char* what;
    bool dictionary;
    uint32_t lcid;
    std::vector<int> changes;
    const char* ids26;
  } cases[] = {
      {"dictionary, English system", true, 0x0409, {1}, "Setup EN"},
      {"dictionary, Japanese system", true, 0x0411, {1, 2}, "\x83\x5A\x83\x62\x83\x67"},
      {"no dictionary, English system", false, 0x0409, {}, "Administrator Setup"},
      {"no dictionary, Japanese system", false, 0x0411, {2}, "Administrator Setup"},
  };
  for (const auto& c : cases) {
    test_support::MemoryEnv env;
    env.AddFolder("C:\\Temp");
    env.lcid = c.lcid;
    if (c.dictionary)
      env.AddFile(kBesideExe, DictionaryWithIds26("Setup EN", "\x83\x5A\x83\x62\x83\x67"));
    TLangDataModule module(&env, kExePath, PackageExtractor());
    Windows windows(&module);
    module.LoadDictionary(kDictionaryFileName);
    module.ChooseSystemLanguage();
    EXPECT_EQ(windows.main_changes, c.changes) << c.what;
    EXPECT_EQ(windows.secondary_changes, c.changes) << c.what;
    EXPECT_EQ(windows.main.GetTextOrDefault("IDS_26"), c.ids26) << c.what;
    // Every built-in message key yields a text in every case.
    for (const auto& [key, texts] : windows.main.Table().Entries(LangSection::kStrings)) {
      // SHORTCUT is exempt because its built-in text is empty, as
      // NoDictionaryAnywhereKeepsBuiltInTexts shows.
      if (key != kKeyShortcut) {
        EXPECT_FALSE(windows.main.GetTextOrDefault(key).empty()) << key;
      }
    }
  }
}

}  // namespace
}  // namespace lang
