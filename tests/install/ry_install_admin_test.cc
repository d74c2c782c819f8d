// The install procedure over the stand-in machine: what a full install puts
// where, the edge cases of the payload, and the failures that take the run
// back so that the machine is as it was before.
#include "install/ry_install_admin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "install/install_names.h"
#include "install/install_sandbox.h"
#include "install/version.h"

namespace install {
namespace {

using install_test::Engine;
using install_test::InstallSandbox;
using install_test::kPayloadTime;
using install_test::Member;
using install_test::Payload;

// Files that the install changes after putting them in place, or keeps only
// inside the console program.
const std::set<std::string> kNotAsDelivered = {
    "hvadmin5.exe", "Hvpkgwks.dxp", "HV5ServerServiceManager.exe", "HV5ServerService.exe"};

// Fixture around one InstallSandbox. Each test builds an Engine, or its own RyInstallFiles and
// RyInstallAdmin, over that sandbox. The code under test and the checks therefore see the same
// files, registry and fake shell and process doors.
class RyInstallAdminTest : public ::testing::Test {
 protected:
  // The names in the install folder (files and folders).
  std::set<std::string> InstalledNames() {
    // Uses the pattern "*" in the install folder and keeps only the names, as a set. The order
    // FindFiles returns does not matter, and comparing sets means any extra entry, such as a
    // leftover, fails the full-install check.
    std::vector<platform::FoundFile> found;
    sandbox_.Env()->FindFiles(sandbox_.InstallFolder() + "*", &found);
    std::set<std::string> names;
    for (const platform::FoundFile& entry : found) names.insert(entry.name);
    return names;
  }

  // Reads a string value under the local machine root. If the key cannot be opened it returns ""
  // and leaves *size untouched. Otherwise *size goes in as the room in the buffer and comes back
  // as the byte count stored, terminating zero included.
  std::string Value(const char* key_path, const char* name, uint32_t* size) {
    platform::RegistryKey key = 0;
    if (sandbox_.Registry()->OpenKeyToRead(platform::kLocalMachine, key_path, &key) != 0) return "";
    // Zero-filled, so a value shorter than the buffer always ends at a zero when it is turned into
    // a std::string.
    char buffer[600] = {};
    uint32_t type = 0;
    *size = sizeof buffer;
    platform::SysError error = sandbox_.Registry()->QueryValue(key, name, &type, buffer, size);
    sandbox_.Registry()->CloseKey(key);
    EXPECT_EQ(error, platform::kErrorSuccess) << name;
    EXPECT_EQ(type, platform::kRegSz) << name;
    return std::string(buffer);
  }

  // Compares the file snapshot and registry state taken before a failed run with those after it,
  // and checks that no process was started. Together these show the rollback left the machine as
  // it was.
  void ExpectNothingChanged(const std::map<std::string, std::string>& files,
                            const std::map<std::string, std::string>& registry) {
    EXPECT_EQ(sandbox_.Snapshot(), files);
    EXPECT_EQ(sandbox_.RegistryState(), registry);
    EXPECT_TRUE(sandbox_.FakeProcessesDoor()->started.empty());
  }

  // Builds the shortcut path in a fixed subfolder of the user's programs folder. For example,
  // "Halvane Console" gives UserPrograms() + "Kelsarin\\Halvane Enterprise\\Halvane Console.lnk".
  std::string LinkPath(const std::string& name) {
    return sandbox_.UserPrograms() + "Kelsarin\\Halvane Enterprise\\" + name + ".lnk";
  }

  InstallSandbox sandbox_;
};

TEST_F(RyInstallAdminTest, FullInstallPutsEverythingInPlace) {
  Payload payload = sandbox_.FullPayload();
  sandbox_.WriteSetup(payload);
  Engine engine(&sandbox_);
  // Preflight must pass here before Install runs. If Install fails, the failure code is printed so
  // the step that stopped it can be seen.
  ASSERT_TRUE(engine.admin.Preflight());
  ASSERT_TRUE(engine.admin.Install("Halvane Console"))
      << static_cast<int>(engine.admin.LastFailure());
  EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kNone);
  const std::string folder = sandbox_.InstallFolder();
  EXPECT_EQ(engine.admin.InstallFolder(), folder);

  // The expected names start with the program subfolder. The two server programs are skipped
  // because they end up only inside the console program, not in the folder. Files in
  // kNotAsDelivered are expected by name only, because their bytes change during the install.
  std::set<std::string> expected = {"HV5 Install Programs"};
  for (const auto& [name, bytes] : payload) {
    if (name == "HV5ServerServiceManager.exe" || name == "HV5ServerService.exe") continue;
    expected.insert(name);
    if (kNotAsDelivered.count(name)) continue;
    EXPECT_EQ(sandbox_.ReadFile(folder + name), bytes) << name;
    // Delivered files keep the payload's time stamp, not the time of the install.
    EXPECT_EQ(sandbox_.DosTime(folder + name), kPayloadTime) << name;
  }
  EXPECT_EQ(InstalledNames(), expected);
  EXPECT_TRUE(sandbox_.FolderExists(folder + "HV5 Install Programs"));

  // The console program keeps its program bytes and holds, once each, its
  // language file and the two server programs.
  const std::string console = sandbox_.ReadFile(folder + "hvadmin5.exe");
  // The first 5000 bytes of the console must stay as delivered, so the members are held after the
  // program part. In the replace test the program part is exactly 5000 bytes.
  EXPECT_EQ(console.substr(0, 5000), payload["hvadmin5.exe"].substr(0, 5000));
  std::vector<Member> members = sandbox_.PackageMembers(folder + "hvadmin5.exe");
  // The member order is part of the check. The language file comes first with an empty target,
  // then the manager, then the service, both with target "[INSTALLDIR]".
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, "hvadmin5.sil");
  EXPECT_EQ(members[0].target, "");
  EXPECT_EQ(members[0].bytes, payload["hvadmin5.sil"]);
  EXPECT_EQ(members[1].name, "HV5ServerServiceManager.exe");
  EXPECT_EQ(members[1].target, "[INSTALLDIR]");
  EXPECT_EQ(members[1].bytes, payload["HV5ServerServiceManager.exe"]);
  EXPECT_EQ(members[2].name, "HV5ServerService.exe");
  EXPECT_EQ(members[2].target, "[INSTALLDIR]");
  EXPECT_EQ(members[2].bytes, payload["HV5ServerService.exe"]);
  // The workstation package gains the customisation file.
  members = sandbox_.PackageMembers(folder + "Hvpkgwks.dxp");
  // The member that was already in the package stays first, and the customisation file is added
  // after it with the "[INSTALLDIR]" target.
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "workstation.cfg");
  EXPECT_EQ(members[1].name, "hvcusti.rdx");
  EXPECT_EQ(members[1].target, "[INSTALLDIR]");
  EXPECT_EQ(members[1].bytes, payload["hvcusti.rdx"]);

  // The shortcut must be readable back through the shell interface and must point at the console
  // program in the install folder.
  platform::ShellLink link;
  ASSERT_EQ(sandbox_.Shell()->ReadShellLink(LinkPath("Halvane Console"), &link),
            platform::kShellDone);
  EXPECT_EQ(link.target, folder + "hvadmin5.exe");
  EXPECT_EQ(link.description, "Kelsarin Corporation");

  // Each value is compared as exact text. The size check (text length + 1) shows each value is
  // stored with one terminating zero. UninstallString quotes the program path and then adds "
  // /uninstall".
  struct Expected {
    const char* key;
    const char* name;
    std::string data;
  };
  for (const Expected& e : {
           Expected{kProductKey, "Install directory", folder},
           Expected{kProductKey, "Version", "5.70.220.1378"},
           Expected{kUninstallKey, "DisplayName", "Halvane Administrator - Enterprise"},
           Expected{kUninstallKey, "UninstallString", "\"" + folder + "hvadmin5.exe\" /uninstall"},
           Expected{kUninstallKey, "DisplayIcon", folder + "hvadmin5.exe"},
           Expected{kUninstallKey, "DisplayVersion", "5.70.220.1378"},
           Expected{kUninstallKey, "Publisher", "Kelsarin Corporation"},
       }) {
    uint32_t size = 0;
    EXPECT_EQ(Value(e.key, e.name, &size), e.data) << e.name;
    EXPECT_EQ(size, e.data.size() + 1) << e.name;
  }
  // A full install starts no process.
  EXPECT_TRUE(sandbox_.FakeProcessesDoor()->started.empty());
}

// With FullPayload(false) the install gets no customisation file. The workstation package is then
// left byte for byte as delivered, keeps the payload time, and no hvcusti.rdx appears in the
// folder.
TEST_F(RyInstallAdminTest, WithoutCustomisationTheWorkstationPackageStaysAsDelivered) {
  Payload payload = sandbox_.FullPayload(false);
  sandbox_.WriteSetup(payload);
  Engine engine(&sandbox_);
  ASSERT_TRUE(engine.admin.Preflight());
  ASSERT_TRUE(engine.admin.Install("Console"));
  const std::string package = sandbox_.InstallFolder() + "Hvpkgwks.dxp";
  EXPECT_EQ(sandbox_.ReadFile(package), payload["Hvpkgwks.dxp"]);
  EXPECT_EQ(sandbox_.DosTime(package), kPayloadTime);
  EXPECT_FALSE(sandbox_.FileExists(sandbox_.InstallFolder() + "hvcusti.rdx"));
}

// Removing only the service from the payload also drops the manager. Neither server program goes
// into the folder or into the console, which then holds just the language file.
TEST_F(RyInstallAdminTest, WithoutTheServiceNeitherServerProgramIsKept) {
  Payload payload = sandbox_.FullPayload();
  payload.erase("HV5ServerService.exe");
  sandbox_.WriteSetup(payload);
  Engine engine(&sandbox_);
  ASSERT_TRUE(engine.admin.Preflight());
  ASSERT_TRUE(engine.admin.Install("Console"));
  const std::string folder = sandbox_.InstallFolder();
  EXPECT_FALSE(sandbox_.FileExists(folder + "HV5ServerServiceManager.exe"));
  EXPECT_FALSE(sandbox_.FileExists(folder + "HV5ServerService.exe"));
  std::vector<Member> members = sandbox_.PackageMembers(folder + "hvadmin5.exe");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "hvadmin5.sil");
}

TEST_F(RyInstallAdminTest, MembersOfTheSameNameAreReplacedNotAdded) {
  Payload payload = sandbox_.FullPayload();
  // A console program that already carries older copies of every member.
  std::string program = "MZ" + std::string(4998, '\x90');
  // The older members use other letter cases ("HVADMIN5.SIL", "hv5serverservice.exe"), so members
  // are matched by name without regard to case.
  payload["hvadmin5.exe"] =
      program + sandbox_.PackageBytes({{"HVADMIN5.SIL", "old language"},
                                       {"hv5serverservice.exe", "old service"},
                                       {"HV5ServerServiceManager.exe", "old manager"}});
  payload["Hvpkgwks.dxp"] = sandbox_.PackageBytes({{"HVCUSTI.RDX", "old customisation"}});
  sandbox_.WriteSetup(payload);
  Engine engine(&sandbox_);
  ASSERT_TRUE(engine.admin.Install("Console"));
  std::vector<Member> members = sandbox_.PackageMembers(sandbox_.InstallFolder() + "hvadmin5.exe");
  // The count stays 3, so the older members were replaced rather than added to. The lookup
  // payload[member.name] only finds the new bytes if each replaced member now carries the
  // payload's spelling of its name. A leftover old spelling would look up an empty entry and fail.
  ASSERT_EQ(members.size(), 3u);
  for (const Member& member : members) {
    EXPECT_EQ(member.bytes, payload[member.name]) << member.name;
  }
  members = sandbox_.PackageMembers(sandbox_.InstallFolder() + "Hvpkgwks.dxp");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].bytes, payload["hvcusti.rdx"]);
}

TEST_F(RyInstallAdminTest, InstallOverAnInstallationReplacesReadOnlyFiles) {
  Payload payload = sandbox_.FullPayload();
  sandbox_.WriteSetup(payload);
  {
    // The first engine lives in its own scope, so it is destroyed before the second install
    // starts.
    Engine engine(&sandbox_);
    ASSERT_TRUE(engine.admin.Install("Console"));
  }
  const std::string folder = sandbox_.InstallFolder();
  // Three installed files, the console among them, are overwritten and marked read-only. The
  // second install must replace each of them.
  for (const char* name : {"hvinit5.exe", "HV5ConRaw.dat", "hvadmin5.exe"}) {
    sandbox_.WriteFile(folder + name, "changed");
    ASSERT_EQ(sandbox_.Env()->SetFileAttributes(folder + name, platform::kAttributeReadOnly), 0u);
  }
  Engine engine(&sandbox_);
  ASSERT_TRUE(engine.admin.Preflight());
  ASSERT_TRUE(engine.admin.Install("Console"));
  EXPECT_EQ(sandbox_.ReadFile(folder + "hvinit5.exe"), payload["hvinit5.exe"]);
  EXPECT_EQ(sandbox_.ReadFile(folder + "HV5ConRaw.dat"), payload["HV5ConRaw.dat"]);
  EXPECT_EQ(sandbox_.PackageMembers(folder + "hvadmin5.exe").size(), 3u);
  // Nothing of the earlier files is left beside the new ones.
  std::vector<platform::FoundFile> leftovers;
  // No file whose extension starts with '~' may remain in the install folder after the second
  // install.
  sandbox_.Env()->FindFiles(folder + "*.~*", &leftovers);
  EXPECT_TRUE(leftovers.empty());
}

TEST_F(RyInstallAdminTest, MissingJapaneseHelpContentsFailsAndTakesEverythingBack) {
  Payload payload = sandbox_.FullPayload();
  payload.erase("JPN_AdmHelp.cnt");
  sandbox_.WriteSetup(payload);
  // The snapshot is taken after WriteSetup, so the setup program itself is part of the state that
  // must come back.
  auto files = sandbox_.Snapshot();
  auto registry = sandbox_.RegistryState();
  Engine engine(&sandbox_);
  // Preflight reports the damaged payload, yet Install still runs and gets as far as copying
  // files. It fails on the missing file with its own failure code.
  EXPECT_FALSE(engine.admin.Preflight());
  EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kDamagedPayload);
  EXPECT_FALSE(engine.admin.Install("Console"));
  EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kFileNotDelivered);
  // The English help files were in place; they went again.
  ExpectNothingChanged(files, registry);
}

TEST_F(RyInstallAdminTest, ShortcutThatIsNotWrittenFailsTheInstall) {
  sandbox_.WriteSetup(sandbox_.FullPayload());
  auto files = sandbox_.Snapshot();
  auto registry = sandbox_.RegistryState();
  // With the fake shell unavailable, the shortcut step fails. Everything copied and registered
  // before it must be undone.
  sandbox_.FakeShellDoor()->unavailable = true;
  Engine engine(&sandbox_);
  EXPECT_FALSE(engine.admin.Install("Console"));
  EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kShortcut);
  ExpectNothingChanged(files, registry);
}

TEST_F(RyInstallAdminTest, ShortcutNameIsMadeSafe) {
  sandbox_.WriteSetup(sandbox_.FullPayload());
  Engine engine(&sandbox_);
  // The backslash, colon and asterisk are dropped while the dots and the space stay: "..\\Halvane:
  // Console*" becomes "..Halvane Console".
  ASSERT_TRUE(engine.admin.Install("..\\Halvane: Console*"));
  EXPECT_TRUE(sandbox_.FileExists(LinkPath("..Halvane Console")));
  // The same engine installs a second time. An empty name falls back to "Halvane Enterprise".
  ASSERT_TRUE(engine.admin.Install(""));
  EXPECT_TRUE(sandbox_.FileExists(LinkPath("Halvane Enterprise")));
}

// A registry whose `fail_at`th value write fails.
class FailingRegistry : public platform::MemoryRegistry {
 public:
  platform::SysError SetValue(platform::RegistryKey key, const std::string& name, uint32_t type,
                              const void* data, uint32_t size) override {
    // Counts every SetValue on this registry, including the test's own set() calls, so the counter
    // must be reset before each run. With fail_at at 0 no write ever fails, because the counter is
    // at least 1 after the increment.
    if (++writes == fail_at) return platform::kErrorAccessDenied;
    return MemoryRegistry::SetValue(key, name, type, data, size);
  }
  int writes = 0;
  int fail_at = 0;
};

// This registry is not the sandbox's. The payload and the admin are built directly over it, so the
// failing writes reach the install.
TEST_F(RyInstallAdminTest, FailedRegistrationPutsBackFilesKeysAndValues) {
  sandbox_.WriteSetup(sandbox_.FullPayload());
  // A machine with an earlier product key and files of its own in the
  // install folder, and the maker key holding another product's value.
  FailingRegistry registry;
  // The keys are created first so that set() can open them with OpenKey.
  for (const char* path : {kUninstallRootKey, kCurrentVersionKey, kProductKey}) {
    platform::RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(platform::kLocalMachine, path, &key), 0u);
    registry.CloseKey(key);
  }
  auto set = [&registry](const char* path, const char* name, const std::string& text) {
    platform::RegistryKey key = 0;
    ASSERT_EQ(registry.OpenKey(platform::kLocalMachine, path, &key), 0u);
    registry.SetValue(key, name, platform::kRegSz, text.c_str(),
                      static_cast<uint32_t>(text.size() + 1));
    registry.CloseKey(key);
  };
  set(kCurrentVersionKey, "ProgramFilesDir",
      sandbox_.ProgramFiles().substr(0, sandbox_.ProgramFiles().size() - 1));
  set(kProductKey, "Version", "5.00.000.0001");
  set(kProductKey, "Other", "kept");
  sandbox_.Env()->CreateDirectory(sandbox_.ProgramFiles() + "Kelsarin");
  sandbox_.Env()->CreateDirectory(sandbox_.InstallFolder());
  // The earlier console is read-only and notes.txt is the user's own file. Both must survive every
  // failed run unchanged, as shown by the snapshot taken right after.
  sandbox_.WriteFile(sandbox_.InstallFolder() + "hvadmin5.exe", "earlier console");
  sandbox_.Env()->SetFileAttributes(sandbox_.InstallFolder() + "hvadmin5.exe",
                                    platform::kAttributeReadOnly);
  sandbox_.WriteFile(sandbox_.InstallFolder() + "notes.txt", "the user's");
  auto files = sandbox_.Snapshot();

  // The failure lands on the 1st, 2nd, 3rd, 5th or 7th value write of the run. After each one, the
  // product key must again hold exactly its two earlier values with Version unchanged, and the
  // uninstall key must not exist.
  for (int fail_at : {1, 2, 3, 5, 7}) {
    registry.writes = 0;
    registry.fail_at = fail_at;
    RyInstallFiles payload(sandbox_.SetupPath(), kSidePackageName, sandbox_.Env(), &registry);
    RyInstallAdmin admin(&payload, sandbox_.Shell(), sandbox_.Processes());
    EXPECT_FALSE(admin.Install("Console")) << fail_at;
    EXPECT_EQ(admin.LastFailure(), InstallFailure::kRegistration);
    EXPECT_EQ(sandbox_.Snapshot(), files) << fail_at;
    platform::RegistryKey key = 0;
    ASSERT_EQ(registry.OpenKeyToRead(platform::kLocalMachine, kProductKey, &key), 0u);
    uint32_t count = 0;
    registry.QueryValueCount(key, &count);
    EXPECT_EQ(count, 2u) << fail_at;
    char buffer[64] = {};
    uint32_t size = sizeof buffer;
    uint32_t type = 0;
    EXPECT_EQ(registry.QueryValue(key, "Version", &type, buffer, &size), 0u);
    EXPECT_STREQ(buffer, "5.00.000.0001");
    registry.CloseKey(key);
    EXPECT_NE(registry.OpenKeyToRead(platform::kLocalMachine, kUninstallKey, &key), 0u);
  }
}

TEST_F(RyInstallAdminTest, NoUsableProgramFilesFolderRefusesToInstall) {
  sandbox_.WriteSetup(sandbox_.FullPayload());
  // Three unusable cases: an empty text, "Program Files" with no drive, and no value at all. The
  // value written in one pass stays in the registry for the next pass.
  for (const std::string& value :
       {std::string(), std::string("Program Files"), std::string("none")}) {
    platform::RegistryKey key = 0;
    ASSERT_EQ(sandbox_.MemoryRegistry()->OpenKey(platform::kLocalMachine, kCurrentVersionKey, &key),
              0u);
    if (value == "none") {
      sandbox_.MemoryRegistry()->DeleteValue(key, "ProgramFilesDir");
    } else {
      sandbox_.MemoryRegistry()->SetValue(key, "ProgramFilesDir", platform::kRegSz, value.c_str(),
                                          static_cast<uint32_t>(value.size() + 1));
    }
    sandbox_.MemoryRegistry()->CloseKey(key);
    auto files = sandbox_.Snapshot();
    Engine engine(&sandbox_);
    // Preflight and Install both stop on the same failure, and no file changes.
    EXPECT_FALSE(engine.admin.Preflight()) << value;
    EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kNoProgramFiles);
    EXPECT_FALSE(engine.admin.Install("Console")) << value;
    EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kNoProgramFiles);
    EXPECT_EQ(sandbox_.Snapshot(), files);
  }
}

TEST_F(RyInstallAdminTest, InstallFolderTooLongForThePathCallsIsRefused) {
  sandbox_.WriteSetup(sandbox_.FullPayload());
  // The base is padded with 'p' to 220 characters in total. For example, a 20-character
  // ProgramFiles() gets 200 'p's. The install folder and file names below it then become too long,
  // and the install is refused as not writable with no file changed.
  std::string base =
      sandbox_.ProgramFiles() + std::string(220 - sandbox_.ProgramFiles().size(), 'p');
  platform::RegistryKey key = 0;
  ASSERT_EQ(sandbox_.MemoryRegistry()->OpenKey(platform::kLocalMachine, kCurrentVersionKey, &key),
            0u);
  sandbox_.MemoryRegistry()->SetValue(key, "ProgramFilesDir", platform::kRegSz, base.c_str(),
                                      static_cast<uint32_t>(base.size() + 1));
  sandbox_.MemoryRegistry()->CloseKey(key);
  auto files = sandbox_.Snapshot();
  Engine engine(&sandbox_);
  EXPECT_FALSE(engine.admin.Install("Console"));
  EXPECT_EQ(engine.admin.LastFailure(), InstallFailure::kFolderNotWritable);
  EXPECT_EQ(sandbox_.Snapshot(), files);
}

}  // namespace
}  // namespace install
