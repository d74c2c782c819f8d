// Fixtures for the install engine's tests: a scratch folder that stands in
// for a machine (program files, the two start-menu programs folders, a
// temporary folder and the setup program's folder), an in-memory registry
// that names the program-files folder, the stand-in shell and process
// starter, and payloads: every file the install takes, each with bytes of
// its own and a fixed stored time, glued as a package to a stand-in setup
// program, or as a side package, or as loose files.
//
// With `real_system` the registry, shell and processes are the system's own
// (under Wine: the prefix's), the install lands in the system's program
// files, and only the setup program and the temporary folder stay in the
// scratch folder.
#ifndef TESTS_INSTALL_INSTALL_SANDBOX_H_
#define TESTS_INSTALL_INSTALL_SANDBOX_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "install/fake_doors.h"
#include "install/ry_install_admin.h"
#include "install/ry_install_files.h"
#include "platform/memory_registry.h"
#include "support/sandbox_env.h"

namespace install_test {

// File name -> bytes.
using Payload = std::map<std::string, std::string>;

// The stored time of every payload file: 2009-05-17 10:20:30 local time.
constexpr uint32_t kPayloadTime = ((29u << 9 | 5u << 5 | 17u) << 16) | (10u << 11 | 20u << 5 | 15u);

// One member of a package as read back.
struct Member {
  std::string name;
  std::string target;
  std::string bytes;
};

// The real system with its temporary and system folders moved, its free
// space reported as given, files that other programs hold open, and
// deletions at restart recorded instead of scheduled; faults are armed as
// with any FaultEnv.
using test_support::SandboxEnv;

class InstallSandbox {
 public:
  // The scratch folder's name starts with `name`.
  explicit InstallSandbox(bool real_system = false, const std::string& name = "tr_install_");
  ~InstallSandbox();
  InstallSandbox(const InstallSandbox&) = delete;
  InstallSandbox& operator=(const InstallSandbox&) = delete;

  SandboxEnv* Env() { return &env_; }
  platform::Registry* Registry() { return registry_; }
  platform::MemoryRegistry* MemoryRegistry() { return &memory_registry_; }
  platform::Shell* Shell() { return shell_; }
  FakeShell* FakeShellDoor() { return &fake_shell_; }
  platform::Processes* Processes() { return processes_; }
  // Starts programs for real from here on (Windows only).
  void UseRealProcesses() { processes_ = platform::Processes::Default(); }
  FakeProcesses* FakeProcessesDoor() { return &fake_processes_; }

  // Folders, each ending with a separator.
  std::string Root() const { return root_ + "\\"; }
  std::string SetupFolder() const { return Root() + "setup\\"; }
  std::string SetupPath() const { return SetupFolder() + "setup.exe"; }
  std::string TempFolder() const { return Root() + "temp\\"; }
  std::string ProgramFiles() const { return program_files_ + "\\"; }
  std::string InstallFolder() const { return ProgramFiles() + "Kelsarin\\Halvane Enterprise\\"; }
  std::string UserPrograms() const { return user_programs_ + "\\"; }
  std::string CommonPrograms() const { return common_programs_ + "\\"; }

  // The full payload: every file the install takes, hvcusti.rdx only
  // `with_customisation`. hvadmin5.exe carries an empty package of its own,
  // Hvpkgwks.dxp is a package holding one member.
  Payload FullPayload(bool with_customisation = true);
  // Writes the stand-in setup program with `payload` as its package (none
  // when empty), and optionally the side package beside it.
  void WriteSetup(const Payload& payload);
  void WriteSidePackage(const Payload& payload);
  // The bytes of a package file holding `payload`, every member with
  // kPayloadTime.
  std::string PackageBytes(const Payload& payload);
  // The members of the package in (or appended to) `path`, in order.
  std::vector<Member> PackageMembers(const std::string& path);

  void WriteFile(const std::string& path, const std::string& bytes);
  std::string ReadFile(const std::string& path);
  bool FileExists(const std::string& path);
  bool FolderExists(const std::string& path);
  // The stored time of `path` (0 when unreadable).
  uint32_t DosTime(const std::string& path);

  // Every file and folder below program files and the start-menu programs
  // folders (relative path -> kind, read-only mark and bytes), and the
  // registry keys and values the engine touches, for comparing before and
  // after a run.
  std::map<std::string, std::string> Snapshot();
  std::map<std::string, std::string> RegistryState();

 private:
  void MakeFolder(const std::string& path);
  void RemoveTree(const std::string& folder);
  void AddTree(const std::string& label, const std::string& folder,
               std::map<std::string, std::string>* snapshot);

  SandboxEnv env_;
  platform::MemoryRegistry memory_registry_;
  FakeShell fake_shell_{&env_};
  FakeProcesses fake_processes_;
  platform::Registry* registry_;
  platform::Shell* shell_;
  platform::Processes* processes_;
  std::string root_;
  std::string program_files_;
  std::string user_programs_;
  std::string common_programs_;
  int scratch_serial_ = 0;
};

// The engine over a sandbox: payload sources on its setup program and an
// install run with its doors. Make it after the setup program is written.
struct Engine {
  explicit Engine(InstallSandbox* sandbox)
      : files(sandbox->SetupPath(), install::kSidePackageName, sandbox->Env(), sandbox->Registry()),
        admin(&files, sandbox->Shell(), sandbox->Processes()) {}

  install::RyInstallFiles files;
  install::RyInstallAdmin admin;
};

}  // namespace install_test

#endif  // TESTS_INSTALL_INSTALL_SANDBOX_H_
