// The pre-flight: before anything is removed, it shows that the new payload
// can be delivered whole and the install folder can take it. Whatever it
// refuses, the earlier installation and the rest of the machine stay as
// they were; when it passes it leaves nothing behind either.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "install/install_names.h"
#include "install/install_sandbox.h"
#include "install/ry_install_admin.h"

namespace install {
namespace {

using install_test::Engine;
using install_test::InstallSandbox;
using install_test::Payload;
using test_support::FaultCall;

class PreflightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    payload_ = sandbox_.FullPayload();
    // A payload member large enough that damage in the middle of the file
    // lands in its blocks.
    std::string big;
    for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i * 7919 % 10007) + ";";
    payload_["HV5WksRaw.dat"] = big;
    sandbox_.WriteSetup(payload_);
    Engine engine(&sandbox_);
    ASSERT_TRUE(engine.admin.Install("Console"));
    files_ = sandbox_.Snapshot();
    registry_ = sandbox_.RegistryState();
  }

  // Runs the pre-flight on the setup program as it now stands, with the
  // faults `arm` sets once the payload sources are open.
  void ExpectRefused(InstallFailure failure, const std::function<void()>& arm = nullptr) {
    Engine engine(&sandbox_);
    if (arm) arm();
    EXPECT_FALSE(engine.admin.Preflight());
    EXPECT_EQ(engine.admin.LastFailure(), failure);
    sandbox_.Env()->ClearFaults();
    EXPECT_EQ(sandbox_.Snapshot(), files_);
    EXPECT_EQ(sandbox_.RegistryState(), registry_);
  }

  InstallSandbox sandbox_;
  Payload payload_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::string> registry_;
};

TEST_F(PreflightTest, PassesAndLeavesNothingBehind) {
  Engine engine(&sandbox_);
  EXPECT_TRUE(engine.admin.Preflight());
  EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kNone);
  EXPECT_EQ(sandbox_.Snapshot(), files_);
  EXPECT_EQ(sandbox_.RegistryState(), registry_);
}

TEST_F(PreflightTest, PassesOnAMachineWithoutAnInstallationAndCreatesNothing) {
  Engine engine(&sandbox_);
  ASSERT_TRUE(engine.admin.Uninstall("", "", ""));
  auto files = sandbox_.Snapshot();
  EXPECT_TRUE(engine.admin.Preflight());
  EXPECT_EQ(sandbox_.Snapshot(), files);
  EXPECT_FALSE(sandbox_.FolderExists(sandbox_.ProgramFiles() + "Kelsarin"));
}

TEST_F(PreflightTest, DamagedPayloadIsRefused) {
  const std::string setup = sandbox_.ReadFile(sandbox_.SetupPath());
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"a flipped bit in a block",
       [&] {
         std::string bytes = setup;
         bytes[bytes.size() / 2] ^= 0x10;
         sandbox_.WriteFile(sandbox_.SetupPath(), bytes);
       }},
      {"a truncated setup program",
       [&] { sandbox_.WriteFile(sandbox_.SetupPath(), setup.substr(0, setup.size() * 2 / 3)); }},
      {"no payload at all",
       [&] { sandbox_.WriteFile(sandbox_.SetupPath(), setup.substr(0, 5000)); }},
      {"a needed file missing",
       [&] {
         Payload payload = payload_;
         payload.erase("HV5Console.sil");
         sandbox_.WriteSetup(payload);
       }},
      {"a damaged optional file",
       [&] {
         sandbox_.WriteFile(sandbox_.SetupPath(), setup);
         std::string side = sandbox_.PackageBytes({{"hvcusti.rdx", payload_["HV5WksRaw.dat"]}});
         side[side.size() / 2] ^= 0x10;
         // The side package is the only source of the customisation file.
         Payload payload = payload_;
         payload.erase("hvcusti.rdx");
         sandbox_.WriteSetup(payload);
         sandbox_.WriteFile(sandbox_.SetupFolder() + kSidePackageName, side);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    ExpectRefused(InstallFailure::kDamagedPayload);
    sandbox_.Env()->DeleteFile(sandbox_.SetupFolder() + kSidePackageName);
  }
}

TEST_F(PreflightTest, UnreadableLooseFileIsRefused) {
  // A loose file is the only source of its name, even when it cannot be read.
  sandbox_.WriteFile(sandbox_.SetupFolder() + "HVC.exe", "loose");
  files_ = sandbox_.Snapshot();
  Engine engine(&sandbox_);
  sandbox_.Env()->Fail(FaultCall::kOpen, 1, platform::kErrorAccessDenied,
                       test_support::FaultEnv::kAlways);
  EXPECT_FALSE(engine.admin.Preflight());
  EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kDamagedPayload);
  sandbox_.Env()->ClearFaults();
  EXPECT_EQ(sandbox_.Snapshot(), files_);
}

TEST_F(PreflightTest, ADamagedSideCopyIsFineWhenTheSetupProgramHasASoundOne) {
  std::string side = sandbox_.PackageBytes({{"HV5WksRaw.dat", payload_["HV5WksRaw.dat"]}});
  side[side.size() / 2] ^= 0x10;
  sandbox_.WriteFile(sandbox_.SetupFolder() + kSidePackageName, side);
  Engine engine(&sandbox_);
  EXPECT_TRUE(engine.admin.Preflight());
}

TEST_F(PreflightTest, FullDiskIsRefused) {
  sandbox_.Env()->free_space = 1000;
  ExpectRefused(InstallFailure::kFolderNotWritable);
  // The room of the files the install replaces counts as free.
  sandbox_.Env()->free_space = 2 * 1024 * 1024;
  Engine engine(&sandbox_);
  EXPECT_TRUE(engine.admin.Preflight());
}

TEST_F(PreflightTest, InstallFolderThatCannotBeMadeOrWrittenIsRefused) {
  Engine uninstall(&sandbox_);
  ASSERT_TRUE(uninstall.admin.Uninstall("", "", ""));
  files_ = sandbox_.Snapshot();
  registry_ = sandbox_.RegistryState();
  ExpectRefused(InstallFailure::kFolderNotWritable, [this] {
    sandbox_.Env()->Fail(FaultCall::kCreateDirectory, 1, platform::kErrorAccessDenied,
                         test_support::FaultEnv::kAlways);
  });
  // A folder that exists but takes no new files.
  sandbox_.Env()->CreateDirectory(sandbox_.ProgramFiles() + "Kelsarin");
  sandbox_.Env()->CreateDirectory(sandbox_.InstallFolder());
  files_ = sandbox_.Snapshot();
  ExpectRefused(InstallFailure::kFolderNotWritable, [this] {
    sandbox_.Env()->Fail(FaultCall::kOpen, 1, platform::kErrorAccessDenied,
                         test_support::FaultEnv::kAlways);
  });
}

TEST_F(PreflightTest, FileInUseThatCannotBeSetAsideIsRefused) {
  sandbox_.Env()->HoldFile(sandbox_.InstallFolder() + "HVC.exe", false);
  ExpectRefused(InstallFailure::kFolderNotWritable);
  // A running program can be set aside: the install can go on.
  sandbox_.Env()->ReleaseFiles();
  sandbox_.Env()->HoldFile(sandbox_.InstallFolder() + "hvadmin5.exe", true);
  Engine engine(&sandbox_);
  EXPECT_TRUE(engine.admin.Preflight());
  EXPECT_EQ(sandbox_.Snapshot(), files_);
}

// The registry as a user without administrator rights sees it: every key
// may be read, none opened to be changed.
class UserRegistry : public platform::MemoryRegistry {
 public:
  platform::SysError OpenKey(platform::RegistryKey, const std::string&,
                             platform::RegistryKey*) override {
    return platform::kErrorAccessDenied;
  }
  platform::SysError CreateKey(platform::RegistryKey, const std::string&,
                               platform::RegistryKey*) override {
    return platform::kErrorAccessDenied;
  }
};

TEST_F(PreflightTest, NoStartMenuOrNoRightsToTheRegistryIsRefused) {
  sandbox_.FakeShellDoor()->programs.clear();
  ExpectRefused(InstallFailure::kShortcut);
  sandbox_.FakeShellDoor()->programs = sandbox_.UserPrograms();

  UserRegistry registry;
  platform::RegistryKey key = 0;
  ASSERT_EQ(registry.MemoryRegistry::CreateKey(platform::kLocalMachine, kCurrentVersionKey, &key),
            0u);
  const std::string base = sandbox_.ProgramFiles();
  registry.SetValue(key, "ProgramFilesDir", platform::kRegSz, base.c_str(),
                    static_cast<uint32_t>(base.size()));
  registry.CloseKey(key);
  RyInstallFiles files(sandbox_.SetupPath(), kSidePackageName, sandbox_.Env(), &registry);
  RyInstallAdmin admin(&files, sandbox_.Shell(), sandbox_.Processes());
  EXPECT_FALSE(admin.Preflight());
  EXPECT_EQ(admin.LastFailure(), InstallFailure::kRegistration);
  EXPECT_EQ(sandbox_.Snapshot(), files_);
}

}  // namespace
}  // namespace install
