// Fixtures for the install engine's tests.
#include "install/install_sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "archive/dex_pac.h"
#include "install/install_names.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "support/temp_folder.h"

namespace install_test {
namespace {

// Bytes of a stand-in program in front of its package.
constexpr size_t kProgramSize = 5000;

// Distinct bytes for the payload file `name`, `size` long.
std::string Content(const std::string& name, size_t size) {
  // The output is reserved up front because the loop appends until size is reached.
  std::string bytes;
  bytes.reserve(size);
  // The state starts from a hash of the name's bytes. Different names give different byte streams,
  // and one name always gives the same bytes.
  uint32_t state = 2166136261u;
  for (char c : name) state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
  while (bytes.size() < size) {
    // Each step advances the state by a multiply and an add. When the top four bits are below 12
    // (12 of the 16 values) the whole name is appended; otherwise one byte is taken from bits 16
    // to 23.
    state = state * 1103515245u + 12345u;
    // Runs of repeated text with noise between, so the codec has work.
    bytes += (state >> 28) < 12 ? name : std::string(1, static_cast<char>(state >> 16));
  }
  // The last append of a whole name can overshoot, so the text is cut back to exactly size.
  bytes.resize(size);
  return bytes;
}

// A 5000-byte block that begins with MZ and is padded with 0x90. WriteSetup and FullPayload put it
// in front of a package.
std::string StandInProgram() { return "MZ" + std::string(kProgramSize - 2, '\x90'); }

}  // namespace

// With real_system the sandbox uses the default registry, shell and process starter, and it reads
// the real program folders. Otherwise it uses the in-memory registry and the fakes, and builds
// every folder under its own root.
InstallSandbox::InstallSandbox(bool real_system, const std::string& name)
    : registry_(real_system ? platform::Registry::Default() : &memory_registry_),
      shell_(real_system ? platform::Shell::Default() : &fake_shell_),
      processes_(real_system ? platform::Processes::Default() : &fake_processes_) {
  // A folder that exists already belongs to another test program started
  // in the same second (the fake random sequence is the same in every
  // process): the next name is tried.
  static std::atomic<int> serial{0};
  // Up to 1000 names are tried. The first one whose CreateDirectory gives anything but
  // kErrorAlreadyExists is kept, and the serial counter keeps names apart between sandboxes in one
  // process.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    root_ = env_.TempPath() + name + std::to_string(env_.Now()) + "_" +
            std::to_string(env_.Random()) + "_" + std::to_string(serial++);
    if (env_.CreateDirectory(root_) != platform::kErrorAlreadyExists) break;
  }
  // MakeFolder creates the root again, so a create that failed for another reason inside the loop
  // is reported as a test failure.
  MakeFolder(root_);
  MakeFolder(SetupFolder());
  MakeFolder(TempFolder());
  // The engine's temporary files go to the sandbox's temp folder, which the destructor removes
  // along with the root.
  env_.temp_path = TempFolder();
  if (real_system) {
    std::string folder;
    char buffer[300] = {};
    // One byte of the zeroed buffer is held back, so the value read stays NUL-terminated when it
    // is copied into program_files_.
    uint32_t size = sizeof buffer - 1;
    uint32_t type = 0;
    platform::RegistryKey key = 0;
    EXPECT_EQ(registry_->OpenKeyToRead(platform::kLocalMachine, install::kCurrentVersionKey, &key),
              platform::kErrorSuccess);
    EXPECT_EQ(registry_->QueryValue(key, "ProgramFilesDir", &type, buffer, &size),
              platform::kErrorSuccess);
    registry_->CloseKey(key);
    program_files_ = buffer;
    EXPECT_EQ(shell_->SpecialFolder(platform::kCsidlPrograms, &user_programs_),
              platform::kErrorSuccess);
    EXPECT_EQ(shell_->SpecialFolder(platform::kCsidlCommonPrograms, &common_programs_),
              platform::kErrorSuccess);
    return;
  }
  // Every folder lies under the root, so Snapshot sees only what this sandbox and the engine
  // created.
  program_files_ = Root() + "Program Files";
  user_programs_ = Root() + "User Programs";
  common_programs_ = Root() + "Common Programs";
  for (const std::string& folder : {program_files_, user_programs_, common_programs_}) {
    MakeFolder(folder);
  }
  // The shell reports the same two folders that Snapshot walks.
  fake_shell_.programs = user_programs_;
  fake_shell_.common_programs = common_programs_;
  platform::RegistryKey key = 0;
  // The uninstall root key is created ahead of the run. ProgramFilesDir is stored with its
  // terminator, so its size is size() + 1 bytes.
  EXPECT_EQ(memory_registry_.CreateKey(platform::kLocalMachine, install::kUninstallRootKey, &key),
            platform::kErrorSuccess);
  memory_registry_.CloseKey(key);
  EXPECT_EQ(memory_registry_.CreateKey(platform::kLocalMachine, install::kCurrentVersionKey, &key),
            platform::kErrorSuccess);
  EXPECT_EQ(
      memory_registry_.SetValue(key, "ProgramFilesDir", platform::kRegSz, program_files_.c_str(),
                                static_cast<uint32_t>(program_files_.size() + 1)),
      platform::kErrorSuccess);
  memory_registry_.CloseKey(key);
}

// Faults are cleared and held files released first, so the deletions in RemoveTree are not failed
// on purpose or blocked.
InstallSandbox::~InstallSandbox() {
  env_.ClearFaults();
  env_.ReleaseFiles();
  RemoveTree(root_);
}

void InstallSandbox::MakeFolder(const std::string& path) {
  platform::SysError error = env_.CreateDirectory(path);
  EXPECT_TRUE(error == platform::kErrorSuccess || error == platform::kErrorAlreadyExists) << path;
}

void InstallSandbox::RemoveTree(const std::string& folder) {
  std::vector<platform::FoundFile> found;
  // A folder that cannot be listed is left alone. Each file is set to normal attributes first,
  // because Windows refuses to delete a read-only file.
  if (env_.FindFiles(folder + "\\*", &found) != platform::kErrorSuccess) return;
  for (const platform::FoundFile& entry : found) {
    std::string path = folder + "\\" + entry.name;
    if (entry.attributes & platform::kAttributeDirectory) {
      RemoveTree(path);
    } else {
      env_.SetFileAttributes(path, platform::kAttributeNormal);
      env_.DeleteFile(path);
    }
  }
  // Removal goes depth first, so a folder is removed only after its contents.
  env_.RemoveDirectory(folder);
}

void InstallSandbox::WriteFile(const std::string& path, const std::string& bytes) {
  EXPECT_TRUE(test_support::WriteWholeFile(&env_, path, bytes.data(), bytes.size())) << path;
}

std::string InstallSandbox::ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes = test_support::ReadWholeFile(&env_, path);
  return std::string(bytes.begin(), bytes.end());
}

bool InstallSandbox::FileExists(const std::string& path) {
  return platform::FileExists(&env_, path);
}

bool InstallSandbox::FolderExists(const std::string& path) {
  return platform::FolderExists(&env_, path);
}

// Returns 0 when the file cannot be opened, which looks the same as a stored time of 0.
uint32_t InstallSandbox::DosTime(const std::string& path) {
  std::unique_ptr<platform::FileHandle> file;
  uint32_t time = 0;
  if (env_.OpenFile(path, platform::OpenMode::kReadOnly, &file) != platform::kErrorSuccess) {
    return 0;
  }
  file->GetDosTime(&time);
  file->Close();
  return time;
}

std::string InstallSandbox::PackageBytes(const Payload& payload) {
  // Each call gets its own numbered package name, while all members pass through the one
  // member.tmp file.
  const std::string package = Root() + "package" + std::to_string(scratch_serial_++) + ".tmp";
  const std::string source = Root() + "member.tmp";
  {
    archive::TRDexPac pac(package, "", &env_);
    EXPECT_TRUE(pac.OpenUpdate()) << package;
    for (const auto& [name, bytes] : payload) {
      WriteFile(source, bytes);
      std::unique_ptr<platform::FileHandle> file;
      EXPECT_EQ(env_.OpenFile(source, platform::OpenMode::kReadWrite, &file),
                platform::kErrorSuccess);
      // Every member is stamped with kPayloadTime before it is added, so all members carry the
      // same time.
      EXPECT_EQ(file->SetDosTime(kPayloadTime), platform::kErrorSuccess);
      file->Close();
      EXPECT_TRUE(pac.AddMember(source, name, "", 0))
          << name << ": " << archive::PacErrorText(pac.Error());
    }
    EXPECT_TRUE(pac.Close()) << package;
  }
  std::string bytes = ReadFile(package);
  env_.DeleteFile(package);
  env_.DeleteFile(source);
  return bytes;
}

// Every installable name gets its own content, sized from the name's length. A 12-character name
// gives 150 + 37 * 12 = 594 bytes. Some entries are then replaced below.
Payload InstallSandbox::FullPayload(bool with_customisation) {
  Payload payload;
  for (const install::InstallFile& file : install::InstallFileList(true)) {
    payload[file.name] = Content(file.name, 150 + 37 * file.name.size());
  }
  // hvadmin5.exe is the program block followed by an empty package, and Hvpkgwks.dxp is itself a
  // package with one member.
  payload["hvadmin5.exe"] = StandInProgram() + PackageBytes({});
  payload["Hvpkgwks.dxp"] = PackageBytes({{"workstation.cfg", Content("workstation", 900)}});
  // Sizes at the edges of the 30,000-byte blocks, and an empty file.
  payload["HV5WksRaw.dat"] = Content("HV5WksRaw.dat", 75000);
  payload["HV5ConRaw.dat"] = Content("HV5ConRaw.dat", 30000);
  payload["HV5WksSeedRaw.dat"] = Content("HV5WksSeedRaw.dat", 30001);
  payload["HV5ServerServiceManager.sil"] = "";
  if (!with_customisation) payload.erase("hvcusti.rdx");
  return payload;
}

void InstallSandbox::WriteSetup(const Payload& payload) {
  // With an empty payload the setup is only the program block, with no package after it.
  WriteFile(SetupPath(), StandInProgram() + (payload.empty() ? "" : PackageBytes(payload)));
}

void InstallSandbox::WriteSidePackage(const Payload& payload) {
  WriteFile(SetupFolder() + "hvpkgadm.dxp", PackageBytes(payload));
}

// Returns no members when the package is missing or cannot be opened. Each member is extracted to
// one scratch file, read, set to normal attributes and deleted before the next.
std::vector<Member> InstallSandbox::PackageMembers(const std::string& path) {
  std::vector<Member> members;
  archive::TRDexPac pac(path, "", &env_);
  if (!pac.IsPresent() || !pac.OpenRead()) return members;
  const std::string scratch = Root() + "member.bin";
  for (size_t i = 0; i < pac.ItemCount(); ++i) {
    Member member{pac.Item(i).NameText(), pac.Item(i).TargetText(), ""};
    EXPECT_TRUE(pac.ExtractAt(i, scratch)) << member.name;
    member.bytes = ReadFile(scratch);
    env_.SetFileAttributes(scratch, platform::kAttributeNormal);
    env_.DeleteFile(scratch);
    members.push_back(member);
  }
  pac.Close();
  return members;
}

// Keys use the label in place of the real folder, so snapshots of sandboxes with different roots
// compare equal. Each entry records a folder, a file or a read-only file, together with a file's
// full content.
void InstallSandbox::AddTree(const std::string& label, const std::string& folder,
                             std::map<std::string, std::string>* snapshot) {
  std::vector<platform::FoundFile> found;
  if (env_.FindFiles(folder + "\\*", &found) != platform::kErrorSuccess) return;
  for (const platform::FoundFile& entry : found) {
    const std::string path = folder + "\\" + entry.name;
    const std::string key = label + "\\" + entry.name;
    if (entry.attributes & platform::kAttributeDirectory) {
      (*snapshot)[key] = "folder";
      AddTree(key, path, snapshot);
    } else {
      bool read_only = (entry.attributes & platform::kAttributeReadOnly) != 0;
      (*snapshot)[key] = std::string(read_only ? "read-only file " : "file ") + ReadFile(path);
    }
  }
}

std::map<std::string, std::string> InstallSandbox::Snapshot() {
  // Faults are cleared first so that a fault still pending cannot fail the walk itself.
  env_.ClearFaults();
  std::map<std::string, std::string> snapshot;
  AddTree("<program files>", program_files_, &snapshot);
  AddTree("<user programs>", user_programs_, &snapshot);
  AddTree("<common programs>", common_programs_, &snapshot);
  return snapshot;
}

// For each of the three product keys that opens, this records its counts of values and sub-keys,
// and the type and bytes of each listed value present. A key that does not open leaves no entry at
// all.
std::map<std::string, std::string> InstallSandbox::RegistryState() {
  std::map<std::string, std::string> state;
  for (const char* path : {install::kMakerKey, install::kProductKey, install::kUninstallKey}) {
    platform::RegistryKey key = 0;
    if (registry_->OpenKeyToRead(platform::kLocalMachine, path, &key) != platform::kErrorSuccess) {
      continue;
    }
    uint32_t values = 0;
    uint32_t sub_keys = 0;
    registry_->QueryValueCount(key, &values);
    registry_->QuerySubKeyCount(key, &sub_keys);
    state[path] = std::to_string(values) + " values, " + std::to_string(sub_keys) + " sub-keys";
    for (const char* name : {"Install directory", "Version", "DisplayName", "UninstallString",
                             "DisplayIcon", "DisplayVersion", "Publisher", "Other"}) {
      char buffer[600] = {};
      uint32_t size = sizeof buffer - 1;
      uint32_t type = 0;
      // size comes back as the byte count actually stored, so the text keeps whatever terminator
      // the value holds.
      if (registry_->QueryValue(key, name, &type, buffer, &size) == platform::kErrorSuccess) {
        state[std::string(path) + "\\" + name] =
            std::to_string(type) + ":" + std::string(buffer, size);
      }
    }
    registry_->CloseKey(key);
  }
  return state;
}

}  // namespace install_test
