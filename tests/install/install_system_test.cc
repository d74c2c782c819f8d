// The engine on the real system under Wine: an install into the prefix's
// program files, registry and start menu read back through the system's own
// calls (the shortcut through the shell-link service), and a removal that
// leaves the prefix as it was; a damaged payload that leaves an earlier
// installation alone; and the clean-up batch run by the system's command
// interpreter, deleting files that other programs hold open once they are
// released, in a folder whose name has blanks, a "%" and an accented
// letter.
//
// These tests change the prefix's program files, registry and start menu:
// CTest runs them one at a time (RESOURCE_LOCK).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "install/install_names.h"
#include "install/install_paths.h"
#include "install/install_sandbox.h"
#include "install/ry_install_admin.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace install {
namespace {

using install_test::Engine;
using install_test::InstallSandbox;
using install_test::kPayloadTime;
using install_test::Member;
using install_test::Payload;

// The test helper program, as Wine sees the build folder (drive Z: is the
// host's root).
std::string FileHolder() {
  std::string path = "Z:" + std::string(TR_FILE_HOLDER);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Waits up to `seconds` for `done`.
template <typename Done>
bool WaitFor(int seconds, Done done) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

std::string RegistryText(const char* key_path, const char* name) {
  platform::Registry* registry = platform::Registry::Default();
  platform::RegistryKey key = 0;
  if (registry->OpenKeyToRead(platform::kLocalMachine, key_path, &key) != 0) return "(no key)";
  char buffer[600] = {};
  uint32_t size = sizeof buffer - 1;
  uint32_t type = 0;
  platform::SysError error = registry->QueryValue(key, name, &type, buffer, &size);
  registry->CloseKey(key);
  if (error != 0 || type != platform::kRegSz || size == 0 || buffer[size - 1] != '\0') {
    return "(no text)";
  }
  return buffer;
}

// The key `key` and everything below it as the system's registry tool
// exports it, without the sections of keys that other test programs make
// and remove meanwhile ("HalvaneSetupTest...") and of Wine's own keys,
// which Wine changes as its processes come and go.
std::string RegistryExport(InstallSandbox* sandbox, const std::string& key) {
  const std::string file = sandbox->Root() + "export.reg";
  const std::string tool = sandbox->Env()->SystemFolder() + "\\reg.exe";
  platform::ProcessStart start;
  start.application = tool;
  start.command_line = "\"" + tool + "\" export \"" + key + "\" \"" + file + "\" /y";
  start.no_window = true;
  std::unique_ptr<platform::Process> process;
  uint32_t exit_code = 1;
  if (platform::Processes::Default()->Start(start, &process) != 0 ||
      process->Wait(60000, &exit_code) != 0 || exit_code != 0) {
    return "(no export)";
  }
  // The export is UTF-16; every text in it here is ASCII.
  std::string text;
  for (char c : sandbox->ReadFile(file)) {
    if (c != '\0') text += c;
  }
  sandbox->Env()->DeleteFile(file);
  std::string kept;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n\r\n", at);
    end = end == std::string::npos ? text.size() : end + 4;
    std::string section = text.substr(at, end - at);
    if (section.find("HalvaneSetupTest") == std::string::npos &&
        section.find("\\Software\\Wine\\") == std::string::npos) {
      kept += section;
    }
    at = end;
  }
  return kept;
}

// Every file and folder on drive C: outside the temporary folders, where
// other tests work meanwhile.
void AddDriveNames(platform::Env* env, const std::string& folder, std::set<std::string>* names) {
  std::vector<platform::FoundFile> found;
  if (env->FindFiles(folder + "\\*", &found) != 0) return;
  for (const platform::FoundFile& entry : found) {
    const std::string path = folder + "\\" + entry.name;
    if (SameName(entry.name, "Temp")) continue;
    names->insert(path);
    if (entry.attributes & platform::kAttributeDirectory) AddDriveNames(env, path, names);
  }
}

class InstallSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegistryText(kProductKey, kInstallDirectoryValue), "(no key)")
        << "the prefix holds an installation already";
  }
};

TEST_F(InstallSystemTest, InstallsIntoTheSystemAndRemovesEveryTrace) {
  InstallSandbox sandbox(true);
  Payload payload = sandbox.FullPayload();
  sandbox.WriteSetup(payload);
  auto files = sandbox.Snapshot();
  auto registry = sandbox.RegistryState();
  const std::string machine = RegistryExport(&sandbox, "HKLM\\Software");
  const std::string user = RegistryExport(&sandbox, "HKCU\\Software");
  ASSERT_NE(machine.find("ProgramFilesDir"), std::string::npos);
  std::set<std::string> drive;
  AddDriveNames(sandbox.Env(), "C:", &drive);
  const std::string folder = sandbox.InstallFolder();
  {
    Engine engine(&sandbox);
    ASSERT_TRUE(engine.admin.Preflight()) << static_cast<int>(engine.admin.LastFailure());
    ASSERT_TRUE(engine.admin.Install("Halvane Enterprise Console"))
        << static_cast<int>(engine.admin.LastFailure());
    EXPECT_EQ(engine.admin.InstallFolder(), folder);
  }
  for (const auto& [name, bytes] : payload) {
    if (name == "hvadmin5.exe" || name == "Hvpkgwks.dxp" || name == kServiceProgram ||
        name == kServiceManagerProgram) {
      continue;
    }
    EXPECT_EQ(sandbox.ReadFile(folder + name), bytes) << name;
    EXPECT_EQ(sandbox.DosTime(folder + name), kPayloadTime) << name;
  }
  EXPECT_FALSE(sandbox.FileExists(folder + kServiceProgram));
  EXPECT_FALSE(sandbox.FileExists(folder + kServiceManagerProgram));
  EXPECT_TRUE(sandbox.FolderExists(folder + "HV5 Install Programs"));
  std::vector<Member> members = sandbox.PackageMembers(folder + "hvadmin5.exe");
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].bytes, payload["hvadmin5.sil"]);
  EXPECT_EQ(members[1].bytes, payload[kServiceManagerProgram]);
  EXPECT_EQ(members[2].bytes, payload[kServiceProgram]);
  members = sandbox.PackageMembers(folder + "Hvpkgwks.dxp");
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].name, "hvcusti.rdx");
  EXPECT_EQ(members[1].bytes, payload["hvcusti.rdx"]);

  // The shortcut, read back through the shell-link service.
  platform::ShellLink link;
  const std::string link_path =
      sandbox.UserPrograms() + "Kelsarin\\Halvane Enterprise\\Halvane Enterprise Console.lnk";
  ASSERT_EQ(platform::Shell::Default()->ReadShellLink(link_path, &link), platform::kShellDone);
  EXPECT_EQ(link.target, folder + "hvadmin5.exe");
  EXPECT_EQ(link.description, "Kelsarin Corporation");

  EXPECT_EQ(RegistryText(kProductKey, "Install directory"), folder);
  EXPECT_EQ(RegistryText(kProductKey, "Version"), "5.70.220.1378");
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayName"), "Halvane Administrator - Enterprise");
  EXPECT_EQ(RegistryText(kUninstallKey, "UninstallString"),
            "\"" + folder + "hvadmin5.exe\" /uninstall");
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayIcon"), folder + "hvadmin5.exe");
  EXPECT_EQ(RegistryText(kUninstallKey, "DisplayVersion"), "5.70.220.1378");
  EXPECT_EQ(RegistryText(kUninstallKey, "Publisher"), "Kelsarin Corporation");

  // The exports see the install.
  EXPECT_NE(RegistryExport(&sandbox, "HKLM\\Software").find("Halvane Administrator - Enterprise"),
            std::string::npos);

  Engine engine(&sandbox);
  EXPECT_TRUE(engine.admin.Uninstall("", "", ""));
  EXPECT_EQ(engine.admin.LastRemoval(), RemovalResult::kRemoved);
  // Nothing is left on purpose: no file, folder, shortcut, key or value,
  // anywhere on the drive or in the software keys of the machine and the
  // user.
  EXPECT_EQ(sandbox.Snapshot(), files);
  EXPECT_EQ(sandbox.RegistryState(), registry);
  EXPECT_TRUE(sandbox.Env()->scheduled.empty());
  EXPECT_EQ(RegistryExport(&sandbox, "HKLM\\Software"), machine);
  EXPECT_EQ(RegistryExport(&sandbox, "HKCU\\Software"), user);
  std::set<std::string> drive_after;
  AddDriveNames(sandbox.Env(), "C:", &drive_after);
  EXPECT_EQ(drive_after, drive);
}

TEST_F(InstallSystemTest, DamagedPayloadLeavesTheEarlierInstallationAlone) {
  InstallSandbox sandbox(true);
  Payload payload = sandbox.FullPayload();
  std::string big;
  for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i * 7919 % 10007) + ";";
  payload["HV5WksRaw.dat"] = big;
  sandbox.WriteSetup(payload);
  {
    Engine engine(&sandbox);
    ASSERT_TRUE(engine.admin.Install("Console"));
  }
  auto files = sandbox.Snapshot();
  auto registry = sandbox.RegistryState();
  std::string setup = sandbox.ReadFile(sandbox.SetupPath());
  setup[setup.size() / 2] ^= 0x01;
  sandbox.WriteFile(sandbox.SetupPath(), setup);
  {
    Engine engine(&sandbox);
    EXPECT_FALSE(engine.admin.Preflight());
    EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kDamagedPayload);
  }
  EXPECT_EQ(sandbox.Snapshot(), files);
  EXPECT_EQ(sandbox.RegistryState(), registry);
  Engine engine(&sandbox);
  EXPECT_TRUE(engine.admin.Uninstall("", "", ""));
}

// A program started from `program` holding `held` ("-": nothing) until the
// file `stop` appears.
std::unique_ptr<platform::Process> StartHolder(const std::string& program, const std::string& held,
                                               const std::string& ready, const std::string& stop) {
  platform::ProcessStart start;
  start.application = program;
  start.command_line = "\"" + program + "\" \"" + held + "\" \"" + ready + "\" \"" + stop + "\"";
  std::unique_ptr<platform::Process> process;
  EXPECT_EQ(platform::Processes::Default()->Start(start, &process), platform::kErrorSuccess)
      << program;
  return process;
}

TEST(CleanupBatchSystemTest, DeletesHeldFilesOnceReleasedThenTheFoldersAndItself) {
  InstallSandbox sandbox(false, "tr batch 100% caf\xE9 ");
  sandbox.UseRealProcesses();
  sandbox.WriteSetup(sandbox.FullPayload());
  const std::string folder = sandbox.InstallFolder();
  {
    Engine engine(&sandbox);
    ASSERT_TRUE(engine.admin.Install("Console"));
  }
  // The console program runs (a copy of the holder stands in for it), and
  // a data file is held open by another program.
  const std::string console = folder + "hvadmin5.exe";
  ASSERT_EQ(sandbox.Env()->SetFileAttributes(console, platform::kAttributeNormal), 0u);
  ASSERT_EQ(sandbox.Env()->CopyFile(FileHolder(), console, false), 0u);
  const std::string stop = sandbox.Root() + "stop";
  auto running = StartHolder(console, "-", sandbox.Root() + "ready1", stop);
  auto holder =
      StartHolder(FileHolder(), folder + "HV5ConRaw.dat", sandbox.Root() + "ready2", stop);
  ASSERT_TRUE(running && holder);
  ASSERT_TRUE(WaitFor(60, [&] {
    return sandbox.FileExists(sandbox.Root() + "ready1") &&
           sandbox.FileExists(sandbox.Root() + "ready2");
  }));

  Engine engine(&sandbox);
  EXPECT_TRUE(engine.admin.Uninstall("", "", ""));
  EXPECT_EQ(engine.admin.LastRemoval(), RemovalResult::kRemoved);
  // The console program's name is free at once; the held file waits.
  EXPECT_FALSE(sandbox.FileExists(console));
  EXPECT_TRUE(sandbox.FileExists(folder + "HV5ConRaw.dat"));
  const std::string batch = sandbox.TempFolder() + "~del.bat";
  EXPECT_TRUE(sandbox.FileExists(batch));
  EXPECT_TRUE(sandbox.FolderExists(folder));

  // The interpreter takes a moment to start under Wine: give the batch time
  // to meet the held files and go round its loop, which must not delete
  // them while they are held.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_TRUE(sandbox.FileExists(folder + "HV5ConRaw.dat"));
  EXPECT_TRUE(sandbox.FileExists(folder + "hvadmin5.exe.~del"));
  EXPECT_TRUE(sandbox.FileExists(batch));
  sandbox.WriteFile(stop, "");
  uint32_t exit_code = 99;
  EXPECT_EQ(running->Wait(60000, &exit_code), platform::kErrorSuccess);
  EXPECT_EQ(exit_code, 0u);
  EXPECT_EQ(holder->Wait(60000, &exit_code), platform::kErrorSuccess);
  EXPECT_EQ(exit_code, 0u);
  EXPECT_TRUE(WaitFor(120, [&] {
    return !sandbox.FolderExists(sandbox.ProgramFiles() + "Kelsarin") && !sandbox.FileExists(batch);
  })) << "the batch did not finish";
  EXPECT_FALSE(sandbox.FileExists(folder + "HV5ConRaw.dat"));
  EXPECT_FALSE(sandbox.FolderExists(folder));
  // The interpreter ends a moment after its batch is gone; until then its
  // current folder, the temporary folder, cannot be removed.
  EXPECT_TRUE(
      WaitFor(30, [&] { return sandbox.Env()->RemoveDirectory(sandbox.TempFolder()) == 0; }));
}

}  // namespace
}  // namespace install
