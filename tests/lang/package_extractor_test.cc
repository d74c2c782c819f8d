// The language module's package reader over real packages: extraction from
// a package glued to the executable and from a package file, quiet failure
// for every kind of bad or missing package, and the module with its default
// reader: the copy in the package is extracted into the temporary folder's
// "_$Hv\" subfolder and deleted at exit, else the copy beside the program is
// loaded in place and kept.
#include "lang/package_extractor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "archive/dex_pac.h"
#include "archive/retry.h"
#include "lang/catalogue.h"
#include "lang/package_sandbox.h"
#include "lang/tsilangdisp.h"

namespace lang {
namespace {

using lang_test::Members;
using lang_test::PackageSandbox;

// IDS_26 of the main window carries where a dictionary came from.
std::string Dictionary(const std::string& ids26) {
  return "[TFormMain]\r\nstStrings\r\nIDS_26\x01" + ids26 + "\x01\x01\r\n";
}

// A member large enough that its block fills most of its package.
std::string LargeMember() {
  std::string bytes;
  uint32_t state = 7;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(state >> 24);
  }
  return bytes;
}

// A copy of `package` with one byte in its middle changed: inside the block
// of its one large member, so that directory and chains still load.
std::string DamagedCopy(PackageSandbox* box, const std::string& package) {
  std::string bytes = box->ReadFile(package);
  bytes[bytes.size() / 2] ^= 0x5A;
  const std::string damaged = box->Path("damaged.dxp");
  box->WriteFile(damaged, bytes);
  archive::TRDexPac check(damaged, "", box->Env());
  EXPECT_TRUE(check.OpenRead() && check.HasItem(kDictionaryFileName) && !check.VerifyItem(0));
  return damaged;
}

// Arms the Env so that the next read fails on every attempt the file layer
// makes, which then throws.
void FailNextReadForGood(PackageSandbox* box) {
  box->Env()->Fail(test_support::FaultCall::kRead, 1, platform::kErrorGenFailure,
                   archive::RetryPolicy::kAttempts);
}

TEST(PackageExtractorTest, ExtractsFromGluedPackageAndFromPackageFile) {
  PackageSandbox box;
  const std::string package = box.BuildPackage(
      "payload.dxp", {{"readme.txt", "read me"}, {kDictionaryFileName, Dictionary("Packed")}});
  box.WriteExe(package);
  const std::string extracted = box.TempFolder() + kDictionaryFileName;
  for (const std::string& source : {box.ExePath(), package}) {
    EXPECT_TRUE(ExtractPackageMember(box.Env(), source, kDictionaryFileName, box.TempFolder()))
        << source;
    EXPECT_EQ(box.ReadFile(extracted), Dictionary("Packed")) << source;
    ASSERT_EQ(box.Env()->DeleteFile(extracted), platform::kErrorSuccess);
  }
  // The bound form reads through the same Env.
  EXPECT_TRUE(PackageMemberExtractor(box.Env())(box.ExePath(), "readme.txt", box.TempFolder()));
  EXPECT_EQ(box.ReadFile(box.TempFolder() + "readme.txt"), "read me");
}

TEST(PackageExtractorTest, EveryFailureIsFalseAndNothingElse) {
  PackageSandbox box;
  const std::string good = box.BuildPackage("good.dxp", {{kDictionaryFileName, LargeMember()}});
  const struct {
    const char* what;
    std::string package;
    std::string folder;
    bool read_fails;
  } cases[] = {
      {"no such file", box.Path("missing.exe"), box.TempFolder(), false},
      {"no package in the file", box.Path("plain.exe"), box.TempFolder(), false},
      {"member missing", box.BuildPackage("other.dxp", {{"readme.txt", "r"}}), box.TempFolder(),
       false},
      {"protected package",
       box.BuildPackage("secret.dxp", {{kDictionaryFileName, "x"}}, "opensesame"), box.TempFolder(),
       false},
      {"damaged member block", DamagedCopy(&box, good), box.TempFolder(), false},
      {"folder missing", good, box.Path("nowhere\\"), false},
      {"reads fail for good", good, box.TempFolder(), true},
  };
  box.WriteFile(box.Path("plain.exe"), "MZ not a package");
  for (const auto& c : cases) {
    if (c.read_fails) FailNextReadForGood(&box);
    bool extracted = true;
    EXPECT_NO_THROW(extracted =
                        ExtractPackageMember(box.Env(), c.package, kDictionaryFileName, c.folder))
        << c.what;
    EXPECT_FALSE(extracted) << c.what;
    if (c.read_fails) {
      EXPECT_EQ(box.Env()->Failures(), static_cast<uint32_t>(archive::RetryPolicy::kAttempts));
    }
    box.Env()->ClearFaults();
  }
}

// The module over the stand-in executable with its default package reader,
// and the main window's translation component linked to it.
struct Program {
  explicit Program(PackageSandbox* box)
      : module(std::make_unique<TLangDataModule>(box->Env(), box->ExePath())),
        main(std::string(kMainWindowName), kMainWindowTable, &module->siLangDispatcher) {
    module->LoadDictionary(kDictionaryFileName);
  }
  std::unique_ptr<TLangDataModule> module;
  TsiCustomLang main;
};

TEST(LangDataModulePackageTest, PackageCopyIsExtractedLoadedAndDeletedAtExit) {
  PackageSandbox box;
  box.WriteExe(box.BuildPackage("payload.dxp", {{kDictionaryFileName, Dictionary("Packed")}}));
  const std::string beside = box.ExeFolder() + kDictionaryFileName;
  const std::string extracted = box.DictionaryFolder() + kDictionaryFileName;
  box.WriteFile(beside, Dictionary("Beside"));
  Program program(&box);
  EXPECT_TRUE(program.module->DictionaryExtracted());
  EXPECT_EQ(program.module->DictionaryFolder(), box.DictionaryFolder());
  EXPECT_EQ(program.module->siLangDispatcher.FileName(), extracted);
  EXPECT_EQ(program.main.GetTextOrDefault("IDS_26"), "Packed");
  EXPECT_EQ(box.ReadFile(extracted), Dictionary("Packed"));
  program.module.reset();
  EXPECT_FALSE(box.FileExists(extracted));
  EXPECT_TRUE(box.FolderExists(box.DictionaryFolder()));  // the folder stays
  EXPECT_EQ(box.ReadFile(beside), Dictionary("Beside"));
}

TEST(LangDataModulePackageTest, CopyBesideProgramIsTheFallbackAndIsKept) {
  const struct {
    const char* what;
    bool glued;
    Members members;
    bool damaged;
    bool read_fails;
  } cases[] = {
      {"no package", false, {}, false, false},
      {"package without the dictionary", true, {{"readme.txt", "r"}}, false, false},
      {"damaged dictionary member", true, {{kDictionaryFileName, LargeMember()}}, true, false},
      {"package unreadable", true, {{kDictionaryFileName, Dictionary("Packed")}}, false, true},
  };
  for (const auto& c : cases) {
    PackageSandbox box;
    std::string package;
    if (c.glued) package = box.BuildPackage("payload.dxp", c.members);
    if (c.damaged) package = DamagedCopy(&box, package);
    box.WriteExe(package);
    const std::string beside = box.ExeFolder() + kDictionaryFileName;
    box.WriteFile(beside, Dictionary("Beside"));
    if (c.read_fails) FailNextReadForGood(&box);
    Program program(&box);
    EXPECT_FALSE(program.module->DictionaryExtracted()) << c.what;
    EXPECT_EQ(program.module->DictionaryFolder(), box.ExeFolder()) << c.what;
    EXPECT_EQ(program.main.GetTextOrDefault("IDS_26"), "Beside") << c.what;
    // A partly written copy does not stay behind.
    EXPECT_FALSE(box.FileExists(box.DictionaryFolder() + kDictionaryFileName)) << c.what;
    program.module.reset();
    EXPECT_EQ(box.ReadFile(beside), Dictionary("Beside")) << c.what;
  }
}

TEST(LangDataModulePackageTest, NoDictionaryAnywhereKeepsBuiltInTexts) {
  PackageSandbox box;
  box.WriteExe(box.BuildPackage("payload.dxp", {{"readme.txt", "r"}}));
  Program program(&box);
  EXPECT_FALSE(program.module->DictionaryExtracted());
  EXPECT_EQ(program.module->siLangDispatcher.FileName(), "");
  EXPECT_EQ(program.main.GetTextOrDefault("IDS_26"), "Administrator Setup");
}

}  // namespace
}  // namespace lang
