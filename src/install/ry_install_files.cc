// The payload sources; see ry_install_files.h.
#include "install/ry_install_files.h"

#include <vector>

#include "archive/dex_pac.h"
#include "install/install_paths.h"
#include "install/system_folders.h"

namespace install {
namespace {

// Size of the chunks a loose file is read in while it is checked.
constexpr uint32_t kCheckChunk = 64 * 1024;

// The folder part of `path`, with its trailing separator ("" when it has
// none).
std::string FolderOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The index of the first item named `name` (letter case ignored), or -1.
long FindItem(const archive::TRDexPac& package, const std::string& name) {
  for (size_t i = 0; i < package.ItemCount(); ++i) {
    if (SameName(package.Item(i).NameText(), name)) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

RyInstallFiles::RyInstallFiles(const std::string& program_path, const std::string& side_file_name,
                               platform::Env* env, platform::Registry* registry)
    : env_(env),
      registry_(registry),
      program_path_(program_path),
      program_folder_(FolderOf(program_path)) {
  side_package_ = OpenPackage(program_folder_ + side_file_name);
  self_package_ = OpenPackage(program_path_);
}

RyInstallFiles::~RyInstallFiles() {
  for (std::unique_ptr<archive::TRDexPac>* package : {&side_package_, &self_package_}) {
    if (*package == nullptr) continue;
    try {
      (*package)->Close();
    } catch (const archive::TFileError&) {
      // A package opened for reading loses nothing when its close fails.
    }
    package->reset();
  }
}

std::unique_ptr<archive::TRDexPac> RyInstallFiles::OpenPackage(const std::string& path) {
  try {
    auto package = std::make_unique<archive::TRDexPac>(path, "", env_);
    if (package->IsPresent() && package->OpenRead()) return package;
  } catch (const archive::TFileError&) {
    // A package the file layer cannot read is no source.
  }
  return nullptr;
}

bool RyInstallFiles::ExtractFile(const std::string& name, const std::string& folder) {
  const std::string target = folder + name;
  const std::string loose = program_folder_ + name;
  if (!FitsPath(target) || !FitsPath(loose)) return false;
  // A read-only file left by an earlier installation is overwritten.
  if (platform::FileExists(env_, target)) {
    env_->SetFileAttributes(target, platform::kAttributeNormal);
  }
  if (platform::FileExists(env_, loose)) {
    // A loose file is the only source of its name, even when its copy fails.
    if (env_->CopyFile(loose, target, false) == platform::kErrorSuccess) return true;
    env_->DeleteFile(target);
    return false;
  }
  bool touched = false;
  for (archive::TRDexPac* package : {side_package_.get(), self_package_.get()}) {
    if (package == nullptr) continue;
    try {
      if (!package->HasItem(name)) continue;
      touched = true;
      if (package->ExtractItem(name, folder)) return true;
    } catch (const archive::TFileError&) {
      // A source the file layer fails on counts as a miss: try the next.
      touched = true;
    }
  }
  // Nothing half-written stays behind.
  if (touched) env_->DeleteFile(target);
  return false;
}

bool RyInstallFiles::DefaultInstallBase(std::string* base) {
  const char* folder = ProgramFilesFolder(registry_, MachineRoot, env_);
  *base = folder != nullptr ? folder : "";
  return true;
}

PayloadState RyInstallFiles::CheckFile(const std::string& name, uint64_t* size) {
  *size = 0;
  const std::string loose = program_folder_ + name;
  if (!FitsPath(loose)) return PayloadState::kDamaged;
  if (platform::FileExists(env_, loose)) {
    return ReadsWhole(loose, size) ? PayloadState::kSound : PayloadState::kDamaged;
  }
  bool listed = false;
  for (archive::TRDexPac* package : {side_package_.get(), self_package_.get()}) {
    if (package == nullptr) continue;
    long index = FindItem(*package, name);
    if (index < 0) continue;
    listed = true;
    try {
      if (package->VerifyItem(static_cast<size_t>(index))) {
        *size = package->Item(static_cast<size_t>(index)).Size;
        return PayloadState::kSound;
      }
    } catch (const archive::TFileError&) {
      // Unreadable here; the next source may still deliver it.
    }
  }
  return listed ? PayloadState::kDamaged : PayloadState::kAbsent;
}

bool RyInstallFiles::ReadsWhole(const std::string& path, uint64_t* size) {
  std::unique_ptr<platform::FileHandle> file;
  if (env_->OpenFile(path, platform::OpenMode::kReadOnly, &file) != platform::kErrorSuccess) {
    return false;
  }
  uint32_t file_size = 0;
  bool ok = file->GetSize(&file_size) == platform::kErrorSuccess;
  std::vector<uint8_t> chunk(kCheckChunk);
  uint64_t total = 0;
  while (ok) {
    uint32_t read = 0;
    ok = file->Read(chunk.data(), kCheckChunk, &read) == platform::kErrorSuccess;
    total += read;
    if (read < kCheckChunk) break;
  }
  bool closed = file->Close() == platform::kErrorSuccess;
  *size = total;
  return ok && closed && total == file_size;
}

}  // namespace install
