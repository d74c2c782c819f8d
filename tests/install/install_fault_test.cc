// The install under injected system failures: each file operation the
// install makes is failed in turn (every attempt of it, where the file
// layer retries), and afterwards the machine is either fully installed or
// exactly as it was before the run: its files, folders, attributes,
// start-menu entries and registry values.
#include <gtest/gtest.h>

#include <string>

#include "archive/retry.h"
#include "install/install_names.h"
#include "install/install_sandbox.h"

namespace install {
namespace {

using install_test::Engine;
using install_test::InstallSandbox;
using install_test::Payload;
using test_support::FaultCall;

struct Kind {
  FaultCall call;
  const char* name;
  uint32_t times;  // failures in a row that make the call fail for good
};

const Kind kKinds[] = {
    {FaultCall::kOpen, "open", archive::RetryPolicy::kAttempts},
    {FaultCall::kRead, "read", archive::RetryPolicy::kAttempts},
    {FaultCall::kWrite, "write", archive::RetryPolicy::kAttempts},
    {FaultCall::kSeek, "seek", archive::RetryPolicy::kAttempts},
    {FaultCall::kGetSize, "size", 1},
    {FaultCall::kGetDosTime, "get time", 1},
    {FaultCall::kSetDosTime, "set time", 1},
    {FaultCall::kClose, "close", 1},
    {FaultCall::kDelete, "delete", 1},
    {FaultCall::kCopy, "copy", 1},
    {FaultCall::kMove, "rename", 1},
    {FaultCall::kCreateDirectory, "create folder", 1},
    {FaultCall::kRemoveDirectory, "remove folder", 1},
    {FaultCall::kSetAttributes, "set attributes", 1},
    {FaultCall::kGetAttributes, "get attributes", 1},
};

// A small payload with every name, and an earlier state of the machine: a
// read-only console program of an older installation and a file of the
// user's in the install folder, and a product key of the older version.
class InstallFaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallSandbox maker;
    Payload payload;
    for (const InstallFile& file : InstallFileList(true))
      payload[file.name] = "[" + file.name + "]";
    payload["hvadmin5.exe"] = "MZ" + std::string(98, 'p') + maker.PackageBytes({});
    payload["Hvpkgwks.dxp"] = maker.PackageBytes({{"workstation.cfg", "cfg"}});
    setup_ = new std::string("MZ" + std::string(98, 's') + maker.PackageBytes(payload));
    names_ = new std::vector<std::string>;
    for (const auto& [name, bytes] : payload) {
      if (name != kServiceManagerProgram && name != kServiceProgram) names_->push_back(name);
    }
  }
  static void TearDownTestSuite() {
    delete setup_;
    delete names_;
  }

  static void PrepareMachine(InstallSandbox* sandbox) {
    sandbox->WriteFile(sandbox->SetupPath(), *setup_);
    platform::Env* env = sandbox->Env();
    env->CreateDirectory(sandbox->ProgramFiles() + "Kelsarin");
    env->CreateDirectory(sandbox->InstallFolder());
    sandbox->WriteFile(sandbox->InstallFolder() + "hvadmin5.exe", "older console");
    env->SetFileAttributes(sandbox->InstallFolder() + "hvadmin5.exe", platform::kAttributeReadOnly);
    sandbox->WriteFile(sandbox->InstallFolder() + "notes.txt", "the user's");
    platform::RegistryKey key = 0;
    sandbox->Registry()->CreateKey(platform::kLocalMachine, kProductKey, &key);
    const char version[] = "5.00.000.0001";
    sandbox->Registry()->SetValue(key, "Version", platform::kRegSz, version, sizeof version);
    sandbox->Registry()->CloseKey(key);
  }

  static void ExpectInstalled(InstallSandbox* sandbox) {
    for (const std::string& name : *names_) {
      EXPECT_TRUE(sandbox->FileExists(sandbox->InstallFolder() + name)) << name;
    }
    EXPECT_TRUE(sandbox->FileExists(sandbox->InstallFolder() + "notes.txt"));
    EXPECT_EQ(sandbox->RegistryState().count(std::string(kUninstallKey) + "\\UninstallString"), 1u);
  }

  static std::string* setup_;
  static std::vector<std::string>* names_;
};

std::string* InstallFaultTest::setup_ = nullptr;
std::vector<std::string>* InstallFaultTest::names_ = nullptr;

TEST_F(InstallFaultTest, EachFailedOperationLeavesTheMachineAsBeforeOrFullyInstalled) {
  for (const Kind& kind : kKinds) {
    uint32_t calls = 0;
    {
      InstallSandbox sandbox;
      PrepareMachine(&sandbox);
      Engine engine(&sandbox);
      uint32_t before = sandbox.Env()->Calls(kind.call);
      ASSERT_TRUE(engine.admin.Install("Console")) << kind.name;
      calls = sandbox.Env()->Calls(kind.call) - before;
    }
    int failed_runs = 0;
    for (uint32_t n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(kind.name) + " call " + std::to_string(n));
      InstallSandbox sandbox;
      PrepareMachine(&sandbox);
      auto files = sandbox.Snapshot();
      auto registry = sandbox.RegistryState();
      Engine engine(&sandbox);
      sandbox.Env()->Fail(kind.call, n, platform::kErrorAccessDenied, kind.times);
      bool installed = engine.admin.Install("Console");
      sandbox.Env()->ClearFaults();
      if (!installed) {
        ++failed_runs;
        EXPECT_NE(engine.admin.LastFailure(), InstallFailure::kNone);
        EXPECT_EQ(sandbox.Snapshot(), files);
        EXPECT_EQ(sandbox.RegistryState(), registry);
      } else {
        ExpectInstalled(&sandbox);
      }
      if (HasFailure()) return;
    }
    std::printf("%-15s %4u calls, %4d failed the install\n", kind.name, calls, failed_runs);
  }
}

}  // namespace
}  // namespace install
