// Fixtures for the language tests over real files: a scratch folder with a
// program folder "setup\" holding a stand-in executable and a temporary
// folder "temp\" that the Env reports as the system's, packages made with
// TRDexPac and glued to the executable as the build glues the program's own
// package, and the dictionary file the build made. The scratch folder goes
// with everything in it when the sandbox is destroyed.
#ifndef TESTS_LANG_PACKAGE_SANDBOX_H_
#define TESTS_LANG_PACKAGE_SANDBOX_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/sandbox_env.h"

namespace lang_test {

// "インストール" (IDS_6 in Japanese) in code page 932, as the built dictionary
// holds it.
constexpr char kInstallJapanese[] = "\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b";

// The dictionary file the build made (empty when unreadable).
std::string BuiltDictionary();

using Members = std::vector<std::pair<std::string, std::string>>;

class PackageSandbox {
 public:
  PackageSandbox();
  ~PackageSandbox();
  PackageSandbox(const PackageSandbox&) = delete;
  PackageSandbox& operator=(const PackageSandbox&) = delete;

  // The real system with its temporary folder moved into the sandbox; the
  // locale may be fixed and faults armed.
  test_support::SandboxEnv* Env() { return &env_; }
  // Paths as the program writes them, with "\" separators.
  std::string ExePath() const { return ExeFolder() + "setup.exe"; }
  std::string ExeFolder() const { return root_ + "\\setup\\"; }
  std::string TempFolder() const { return root_ + "\\temp\\"; }
  // The folder the language module extracts the dictionary into.
  std::string DictionaryFolder() const { return TempFolder() + "_$Hv\\"; }
  // A path in the scratch folder.
  std::string Path(const std::string& name) const { return root_ + "\\" + name; }

  // Whole-file access through the Env; reading an unreadable file gives "".
  void WriteFile(const std::string& path, const std::string& bytes);
  std::string ReadFile(const std::string& path);
  bool FileExists(const std::string& path);
  bool FolderExists(const std::string& path);

  // A package file `name` in the scratch folder holding `members` (name,
  // bytes) without target folders, protected by `password` unless empty.
  std::string BuildPackage(const std::string& name, const Members& members,
                           const std::string& password = "");
  // Writes the stand-in executable: some program bytes, then the bytes of
  // the package file `package` unless it is empty.
  void WriteExe(const std::string& package);

 private:
  std::filesystem::path folder_;
  std::string root_;
  test_support::SandboxEnv env_;
};

}  // namespace lang_test

#endif  // TESTS_LANG_PACKAGE_SANDBOX_H_
