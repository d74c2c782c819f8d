// Fixtures for the language tests over real files.
#include "lang/package_sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>

#include "archive/dex_pac.h"
#include "support/host_file.h"
#include "support/temp_folder.h"

namespace lang_test {
namespace {

// Bytes of the stand-in executable in front of its package.
constexpr size_t kProgramSize = 3000;

}  // namespace

// Copies the host file at TR_DICTIONARY_PATH byte for byte into a string.
std::string BuiltDictionary() {
  const std::vector<uint8_t> bytes = test_support::ReadHostFile(TR_DICTIONARY_PATH);
  return std::string(bytes.begin(), bytes.end());
}

PackageSandbox::PackageSandbox() {
  // The serial counter makes names differ between sandboxes in one process. The random_device
  // value makes them differ between runs.
  static std::atomic<int> serial{0};
  folder_ =
      std::filesystem::temp_directory_path() /
      ("tr_lang_test_" + std::to_string(std::random_device()()) + "_" + std::to_string(serial++));
  // create_directories also makes the scratch folder itself and any missing parents.
  std::filesystem::create_directories(folder_ / "setup");
  std::filesystem::create_directories(folder_ / "temp");
  root_ = folder_.string();
  // TempFolder ends in a backslash, and the Env reports it as the system temporary folder. Code
  // asking the Env for that folder therefore writes into the sandbox.
  env_.temp_path = TempFolder();
}

PackageSandbox::~PackageSandbox() {
  // The error_code overload keeps a failed cleanup from throwing in the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void PackageSandbox::WriteFile(const std::string& path, const std::string& bytes) {
  std::unique_ptr<platform::FileHandle> file;
  // On failure, ASSERT returns from this function: the test fails and nothing is written.
  ASSERT_EQ(env_.OpenFile(path, platform::OpenMode::kCreateAlways, &file), platform::kErrorSuccess)
      << path;
  uint32_t written = 0;
  EXPECT_EQ(file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written),
            platform::kErrorSuccess);
  EXPECT_EQ(written, bytes.size()) << path;
  EXPECT_EQ(file->Close(), platform::kErrorSuccess) << path;
}

std::string PackageSandbox::ReadFile(const std::string& path) {
  const std::vector<uint8_t> bytes = test_support::ReadWholeFile(&env_, path);
  return std::string(bytes.begin(), bytes.end());
}

bool PackageSandbox::FileExists(const std::string& path) {
  return platform::FileExists(&env_, path);
}

bool PackageSandbox::FolderExists(const std::string& path) {
  return platform::FolderExists(&env_, path);
}

std::string PackageSandbox::BuildPackage(const std::string& name, const Members& members,
                                         const std::string& password) {
  const std::string package = Path(name);
  // Members pass through one scratch file, which is rewritten for each member and deleted at the
  // end.
  const std::string source = Path("member.tmp");
  archive::TRDexPac pac(package, password, &env_);
  EXPECT_TRUE(pac.OpenUpdate()) << package;
  for (const auto& [member, bytes] : members) {
    WriteFile(source, bytes);
    EXPECT_TRUE(pac.AddMember(source, member, "", 0)) << archive::PacErrorText(pac.Error());
  }
  EXPECT_TRUE(pac.Close()) << package;
  env_.DeleteFile(source);
  return package;
}

void PackageSandbox::WriteExe(const std::string& package) {
  // With kProgramSize 3000, "MZ" is followed by 2998 filler bytes, so the glued package starts at
  // offset 3000.
  std::string bytes = "MZ" + std::string(kProgramSize - 2, '\x90');
  if (!package.empty()) bytes += ReadFile(package);
  WriteFile(ExePath(), bytes);
}

}  // namespace lang_test
