// The payload sources: the order loose file, side package, self package;
// what counts as a source; the check that finds damaged payloads before
// anything is written; the program-files folder as the install base.
#include "install/ry_install_files.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/retry.h"
#include "install/install_sandbox.h"

namespace install {
namespace {

using install_test::InstallSandbox;
using install_test::kPayloadTime;
using install_test::Payload;

// Builds the payload reader over the setup path, the side package name, the sandbox's env and its
// registry. SetUp creates the target folder so that extraction has a place to write.
class RyInstallFilesTest : public ::testing::Test {
 protected:
  std::unique_ptr<RyInstallFiles> Files() {
    return std::make_unique<RyInstallFiles>(sandbox_.SetupPath(), kSidePackageName, sandbox_.Env(),
                                            sandbox_.Registry());
  }
  std::string Target() { return sandbox_.Root() + "target\\"; }
  void SetUp() override { sandbox_.Env()->CreateDirectory(sandbox_.Root() + "target"); }

  InstallSandbox sandbox_;
};

// Lookup order is the loose file in the setup folder, then the side package, then the package
// inside the setup program.
TEST_F(RyInstallFilesTest, LooseFileWinsOverBothPackages) {
  sandbox_.WriteSetup({{"a.dat", "self"}});
  sandbox_.WriteSidePackage({{"a.dat", "side"}});
  sandbox_.WriteFile(sandbox_.SetupFolder() + "a.dat", "loose");
  auto files = Files();
  ASSERT_TRUE(files->ExtractFile("a.dat", Target()));
  EXPECT_EQ(sandbox_.ReadFile(Target() + "a.dat"), "loose");
}

// The choice is made per file. b.dat, which the side package lacks, comes from the self package
// with its payload time. c.dat is found nowhere, so extraction returns false and creates no file.
TEST_F(RyInstallFilesTest, SidePackageComesBeforeSelfAndLacksNothingSelfHas) {
  sandbox_.WriteSetup({{"a.dat", "self a"}, {"b.dat", "self b"}});
  sandbox_.WriteSidePackage({{"a.dat", "side a"}});
  auto files = Files();
  ASSERT_TRUE(files->ExtractFile("a.dat", Target()));
  EXPECT_EQ(sandbox_.ReadFile(Target() + "a.dat"), "side a");
  ASSERT_TRUE(files->ExtractFile("b.dat", Target()));
  EXPECT_EQ(sandbox_.ReadFile(Target() + "b.dat"), "self b");
  EXPECT_EQ(sandbox_.DosTime(Target() + "b.dat"), kPayloadTime);
  EXPECT_FALSE(files->ExtractFile("c.dat", Target()));
  EXPECT_FALSE(sandbox_.FileExists(Target() + "c.dat"));
}

TEST_F(RyInstallFilesTest, ReadOnlyTargetIsOverwritten) {
  sandbox_.WriteSetup({{"a.dat", "new"}});
  sandbox_.WriteFile(Target() + "a.dat", "old");
  ASSERT_EQ(sandbox_.Env()->SetFileAttributes(Target() + "a.dat", platform::kAttributeReadOnly),
            platform::kErrorSuccess);
  auto files = Files();
  ASSERT_TRUE(files->ExtractFile("a.dat", Target()));
  EXPECT_EQ(sandbox_.ReadFile(Target() + "a.dat"), "new");
}

// A side package of 5000 'x' bytes is not recognised, so it is skipped. a.dat comes from the self
// package, and its size of 4 is the length of "self".
TEST_F(RyInstallFilesTest, InvalidSidePackageIsNoSource) {
  sandbox_.WriteSetup({{"a.dat", "self"}});
  sandbox_.WriteFile(sandbox_.SetupFolder() + kSidePackageName, std::string(5000, 'x'));
  auto files = Files();
  uint64_t size = 0;
  EXPECT_EQ(files->CheckFile("a.dat", &size), PayloadState::kSound);
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(files->ExtractFile("a.dat", Target()));
  EXPECT_EQ(sandbox_.ReadFile(Target() + "a.dat"), "self");
}

// A setup program with no members still lets loose files be found. A name found nowhere is
// reported as absent, not as damaged.
TEST_F(RyInstallFilesTest, WithoutAnyPackageOnlyLooseFilesAreFound) {
  sandbox_.WriteSetup({});
  sandbox_.WriteFile(sandbox_.SetupFolder() + "a.dat", "loose");
  auto files = Files();
  uint64_t size = 0;
  EXPECT_EQ(files->CheckFile("a.dat", &size), PayloadState::kSound);
  EXPECT_EQ(files->CheckFile("b.dat", &size), PayloadState::kAbsent);
  EXPECT_TRUE(files->ExtractFile("a.dat", Target()));
  EXPECT_FALSE(files->ExtractFile("b.dat", Target()));
}

// A payload whose one large member is damaged in the middle of its blocks.
std::string DamagedSetup(InstallSandbox* sandbox, const Payload& payload) {
  sandbox->WriteSetup(payload);
  std::string bytes = sandbox->ReadFile(sandbox->SetupPath());
  bytes[bytes.size() / 2] ^= 0x20;
  sandbox->WriteFile(sandbox->SetupPath(), bytes);
  return bytes;
}

Payload LargePayload() {
  std::string big;
  // Appends i*7919 % 10007 and a comma until the text reaches 90000 bytes. For example, i=0 gives
  // "0,", i=1 gives "7919,", and i=2 gives 15838 % 10007 = "5831,".
  for (int i = 0; big.size() < 90000; ++i) big += std::to_string(i * 7919 % 10007) + ",";
  return {{"big.dat", big}, {"small.dat", "small"}};
}

TEST_F(RyInstallFilesTest, DamagedMemberIsFoundAndLeavesNothingHalfWritten) {
  DamagedSetup(&sandbox_, LargePayload());
  auto files = Files();
  uint64_t size = 0;
  // CheckFile finds the damage before anything is written, while the small member in the same
  // package still checks sound.
  EXPECT_EQ(files->CheckFile("big.dat", &size), PayloadState::kDamaged);
  EXPECT_EQ(files->CheckFile("small.dat", &size), PayloadState::kSound);
  EXPECT_FALSE(files->ExtractFile("big.dat", Target()));
  // A failed extraction leaves no partly written file behind.
  EXPECT_FALSE(sandbox_.FileExists(Target() + "big.dat"));
}

// The side package is damaged in the same way. big.dat then comes whole from the self package, and
// CheckFile reports it sound with its full size.
TEST_F(RyInstallFilesTest, DamagedSideMemberFallsBackToTheSelfPackage) {
  Payload payload = LargePayload();
  sandbox_.WriteSetup(payload);
  std::string side = sandbox_.PackageBytes(payload);
  side[side.size() / 2] ^= 0x20;
  sandbox_.WriteFile(sandbox_.SetupFolder() + kSidePackageName, side);
  auto files = Files();
  uint64_t size = 0;
  EXPECT_EQ(files->CheckFile("big.dat", &size), PayloadState::kSound);
  EXPECT_EQ(size, payload["big.dat"].size());
  ASSERT_TRUE(files->ExtractFile("big.dat", Target()));
  EXPECT_EQ(sandbox_.ReadFile(Target() + "big.dat"), payload["big.dat"]);
}

TEST_F(RyInstallFilesTest, TruncatedSetupProgramHasNoPackage) {
  sandbox_.WriteSetup(LargePayload());
  std::string bytes = sandbox_.ReadFile(sandbox_.SetupPath());
  // Cutting the last 100 bytes means the package is no longer found at all, so small.dat counts as
  // absent rather than damaged.
  sandbox_.WriteFile(sandbox_.SetupPath(), bytes.substr(0, bytes.size() - 100));
  auto files = Files();
  uint64_t size = 0;
  EXPECT_EQ(files->CheckFile("small.dat", &size), PayloadState::kAbsent);
}

TEST_F(RyInstallFilesTest, FileLayerFailureInOneSourceIsAMissThere) {
  Payload payload = LargePayload();
  sandbox_.WriteSetup(payload);
  sandbox_.WriteSidePackage(payload);
  auto files = Files();
  // Every attempt of the side package's first read fails: the file layer
  // gives up with an exception, and the self package delivers.
  sandbox_.Env()->Fail(test_support::FaultCall::kRead, 1, platform::kErrorAccessDenied,
                       archive::RetryPolicy::kAttempts);
  ASSERT_TRUE(files->ExtractFile("big.dat", Target()));
  // A failure count equal to kAttempts shows that only the one read failed, and that it was
  // retried its full count.
  EXPECT_EQ(sandbox_.Env()->Failures(), static_cast<uint32_t>(archive::RetryPolicy::kAttempts));
  EXPECT_EQ(sandbox_.ReadFile(Target() + "big.dat"), payload["big.dat"]);
}

TEST_F(RyInstallFilesTest, DefaultInstallBaseIsTheProgramFilesFolderOrNothing) {
  sandbox_.WriteSetup({});
  auto files = Files();
  // The base starts as "x" so the test can see it being overwritten. The result has no trailing
  // backslash, because ProgramFiles() ends with one and the check adds it.
  std::string base = "x";
  EXPECT_TRUE(files->DefaultInstallBase(&base));
  EXPECT_EQ(base + "\\", sandbox_.ProgramFiles());
  platform::RegistryKey key = 0;
  ASSERT_EQ(sandbox_.MemoryRegistry()->OpenKey(
                platform::kLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", &key),
            platform::kErrorSuccess);
  ASSERT_EQ(sandbox_.MemoryRegistry()->DeleteValue(key, "ProgramFilesDir"),
            platform::kErrorSuccess);
  sandbox_.MemoryRegistry()->CloseKey(key);
  // Once the value is deleted, the call still returns true but gives an empty base.
  EXPECT_TRUE(files->DefaultInstallBase(&base));
  EXPECT_EQ(base, "");
}

}  // namespace
}  // namespace install
