// One installation or removal run: the pre-flight, the install procedure
// with its roll-back, and the removal; see ry_install_admin.h. The shortcut
// and the registration are in shortcut_registration.cc.
#include "install/ry_install_admin.h"

#include "install/cleanup_batch.h"
#include "install/file_removal.h"
#include "install/install_journal.h"
#include "install/install_names.h"
#include "install/install_paths.h"
#include "install/iz_uninstall_pro.h"
#include "install/package_store.h"
#include "install/version.h"
#include "platform/text.h"

namespace install {
namespace {

// Room kept free beyond the installed files: package tables and the
// working copy's growth.
constexpr uint64_t kSpareBytes = 1024 * 1024;
// What a path may grow by beyond an installed file's name: the suffix of a
// set-aside copy (".~del9") or a working copy (".~new").
constexpr size_t kLongestSuffix = 6;
// The bytes the pre-flight writes to show the install folder takes files.
constexpr uint32_t kProbeBytes = 4096;
constexpr char kProbeName[] = "~writable.tmp";

bool IsEnterprise() { return RyVerControl().IsEnterpriseEdition(kVersionText); }

// Whether the installed file `name` takes its room twice while the install
// runs: a file also stored into a package, or a package changed through a
// working copy.
bool TakesRoomTwice(const std::string& name) {
  for (const char* twice : {kConsoleProgram, kWorkstationPackage, kConsoleLanguageFile,
                            kServiceManagerProgram, kServiceProgram, kCustomisationFile}) {
    if (SameName(name, twice)) return true;
  }
  return false;
}

// Writes kProbeBytes to the new file `path` and closes it.
bool WriteProbe(platform::Env* env, const std::string& path) {
  std::unique_ptr<platform::FileHandle> file;
  if (env->OpenFile(path, platform::OpenMode::kCreateAlways, &file) != platform::kErrorSuccess) {
    return false;
  }
  std::vector<uint8_t> bytes(kProbeBytes, 0);
  uint32_t written = 0;
  bool ok = file->Write(bytes.data(), kProbeBytes, &written) == platform::kErrorSuccess &&
            written == kProbeBytes;
  return file->Close() == platform::kErrorSuccess && ok;
}

}  // namespace

RyInstallAdmin::RyInstallAdmin(RyInstallFiles* files)
    : RyInstallAdmin(files, platform::Shell::Default(), platform::Processes::Default()) {}

RyInstallAdmin::RyInstallAdmin(RyInstallFiles* files, platform::Shell* shell,
                               platform::Processes* processes)
    : files_(files),
      env_(files->env()),
      registry_(files->registry()),
      shell_(shell),
      processes_(processes) {}

RyInstallAdmin::~RyInstallAdmin() = default;

void RyInstallAdmin::SetMessageBox(MessageBoxFunction show) { show_message_ = std::move(show); }

InstallFailure RyInstallAdmin::LastFailure() const { return failure_; }

RemovalResult RyInstallAdmin::LastRemoval() const { return removal_; }

bool RyInstallAdmin::Fail(InstallFailure failure) {
  failure_ = failure;
  return false;
}

bool RyInstallAdmin::FixInstallFolder() {
  install_folder_.clear();
  std::string base;
  files_->DefaultInstallBase(&base);
  // Without a full program-files folder the install would land relative to
  // whatever drive or folder is current.
  if (base.empty() || !platform::IsFullPath(base)) return Fail(InstallFailure::kNoProgramFiles);
  install_folder_ = WithSeparator(base) + kMakerFolder + "\\" + kProductFolder + "\\";
  for (const InstallFile& file : InstallFileList(IsEnterprise())) {
    if (install_folder_.size() + file.name.size() + kLongestSuffix >= kMaxPath) {
      return Fail(InstallFailure::kFolderNotWritable);
    }
  }
  return true;
}

bool RyInstallAdmin::Preflight() {
  failure_ = InstallFailure::kNone;
  uint64_t bytes = kSpareBytes;
  return FixInstallFolder() && CheckSystemPlaces() && CheckPayload(&bytes) &&
         CheckInstallFolder(bytes);
}

bool RyInstallAdmin::CheckSystemPlaces() {
  // The registry entries need full access below the key the program-files
  // folder is read from, which only administrators have.
  platform::RegistryKey key = 0;
  if (registry_->OpenKey(platform::kLocalMachine, kCurrentVersionKey, &key) !=
      platform::kErrorSuccess) {
    return Fail(InstallFailure::kRegistration);
  }
  registry_->CloseKey(key);
  std::string programs;
  if (shell_->SpecialFolder(platform::kCsidlPrograms, &programs) != platform::kErrorSuccess) {
    return Fail(InstallFailure::kShortcut);
  }
  return true;
}

bool RyInstallAdmin::CheckPayload(uint64_t* bytes) {
  for (const InstallFile& file : InstallFileList(IsEnterprise())) {
    uint64_t size = 0;
    PayloadState state = files_->CheckFile(file.name, &size);
    if (state == PayloadState::kDamaged || (state == PayloadState::kAbsent && !file.optional)) {
      return Fail(InstallFailure::kDamagedPayload);
    }
    *bytes += TakesRoomTwice(file.name) ? 2 * size : size;
  }
  return true;
}

bool RyInstallAdmin::CheckInstallFolder(uint64_t bytes) {
  // Every file the install replaces must be free to be set aside: a file in
  // use that may not even be renamed would leave the install half done.
  uint64_t replaced = 0;
  for (const InstallFile& file : InstallFileList(IsEnterprise())) {
    const std::string path = install_folder_ + file.name;
    std::unique_ptr<platform::FileHandle> handle;
    if (env_->OpenFile(path, platform::OpenMode::kReadOnly, &handle) == platform::kErrorSuccess) {
      uint32_t size = 0;
      if (handle->GetSize(&size) == platform::kErrorSuccess) replaced += size;
      handle->Close();
    }
    if (!platform::FileExists(env_, path)) continue;
    std::string aside;
    if (SetAside(env_, path, &aside) != platform::kErrorSuccess) {
      return Fail(InstallFailure::kFolderNotWritable);
    }
    if (env_->MoveFile(aside, path, 0) != platform::kErrorSuccess) {
      return Fail(InstallFailure::kFolderNotWritable);
    }
  }
  // The folder is made and written to, then taken back.
  InstallJournal probe(env_, registry_);
  const std::string probe_path = install_folder_ + kProbeName;
  uint64_t free_bytes = 0;
  bool writable = probe.CreateFolders(install_folder_) && probe.PrepareFile(probe_path) &&
                  WriteProbe(env_, probe_path) &&
                  env_->FreeSpace(install_folder_, &free_bytes) == platform::kErrorSuccess;
  bool restored = probe.Rollback();
  if (!writable || !restored) return Fail(InstallFailure::kFolderNotWritable);
  // The files replaced give their room back once the earlier installation
  // is removed.
  if (free_bytes + replaced < bytes) return Fail(InstallFailure::kFolderNotWritable);
  return true;
}

bool RyInstallAdmin::Install(const std::string& shortcut_name) {
  failure_ = InstallFailure::kNone;
  if (!FixInstallFolder()) return false;
  journal_ = std::make_unique<InstallJournal>(env_, registry_);
  bool installed = RunSteps(shortcut_name);
  if (installed) {
    Commit();
  } else {
    journal_->Rollback();
  }
  journal_.reset();
  return installed;
}

bool RyInstallAdmin::RunSteps(const std::string& shortcut_name) {
  if (!journal_->CreateFolders(install_folder_)) return Fail(InstallFailure::kFolderNotWritable);
  // The empty sub-folder is not needed for the install to work.
  journal_->CreateFolders(install_folder_ + kInstallProgramsFolder);
  const bool enterprise = IsEnterprise();
  for (const InstallFile& file : InstallFileList(enterprise)) {
    if (file.optional) continue;
    if (SameName(file.name, kServiceManagerProgram)) {
      if (!InstallServerPrograms()) return false;
      continue;
    }
    if (!PutFile(file.name)) return false;
    if (SameName(file.name, kConsoleLanguageFile)) StoreLanguageFile();
  }
  if (!InstallCustomisation()) return false;
  if (!CreateShortcut(install_folder_ + kConsoleProgram, shortcut_name)) {
    return Fail(InstallFailure::kShortcut);
  }
  if (!RegisterInstallation()) return Fail(InstallFailure::kRegistration);
  return true;
}

bool RyInstallAdmin::PutFile(const std::string& name) {
  const std::string path = install_folder_ + name;
  if (!journal_->PrepareFile(path)) return Fail(InstallFailure::kFolderNotWritable);
  if (!files_->ExtractFile(name, install_folder_)) return Fail(InstallFailure::kFileNotDelivered);
  return true;
}

void RyInstallAdmin::StoreLanguageFile() {
  // The console program reads its language file from its own package too;
  // a console program without one still works, so a failure here does not
  // fail the install.
  StoreMembers(env_, journal_.get(), install_folder_ + kConsoleProgram,
               {{install_folder_ + kConsoleLanguageFile, kConsoleLanguageFile, ""}});
}

bool RyInstallAdmin::InstallServerPrograms() {
  if (!PutFile(kServiceManagerProgram)) return false;
  const std::string manager = install_folder_ + kServiceManagerProgram;
  const std::string service = install_folder_ + kServiceProgram;
  uint64_t size = 0;
  PayloadState service_state = files_->CheckFile(kServiceProgram, &size);
  if (service_state != PayloadState::kAbsent) {
    // A service program the sources have must arrive.
    if (!PutFile(kServiceProgram)) return false;
    // The two programs live on only inside the console program's package;
    // they stay loose when they could not be stored there.
    if (StoreMembers(env_, journal_.get(), install_folder_ + kConsoleProgram,
                     {{manager, kServiceManagerProgram, kInstallFolderTarget},
                      {service, kServiceProgram, kInstallFolderTarget}})) {
      DeleteFileNow(env_, service);
      DeleteFileNow(env_, manager);
    }
  } else {
    // Without its service the manager has nothing to manage.
    DeleteFileNow(env_, manager);
  }
  return PutFile("HV5ServerServiceManager.sil");
}

bool RyInstallAdmin::InstallCustomisation() {
  uint64_t size = 0;
  if (files_->CheckFile(kCustomisationFile, &size) == PayloadState::kAbsent) return true;
  if (!PutFile(kCustomisationFile)) return false;
  if (!StoreMembers(
          env_, journal_.get(), install_folder_ + kWorkstationPackage,
          {{install_folder_ + kCustomisationFile, kCustomisationFile, kInstallFolderTarget}})) {
    return Fail(InstallFailure::kPackageStep);
  }
  return true;
}

void RyInstallAdmin::Commit() {
  std::vector<std::string> pending;
  journal_->Commit(&pending);
  // Files replaced while in use are deleted once released.
  if (!pending.empty()) StartCleanupBatch(env_, processes_, pending, {});
}

bool RyInstallAdmin::Uninstall(const std::string& caption, const std::string& ok_text,
                               const std::string& fail_text) {
  IzUninstallPro removal(env_, registry_, shell_, processes_);
  bool complete = true;
  if (removal.ReadInstallFolder()) complete = removal.RemoveLanguageFiles();
  complete = removal.RemoveInstallation(kInstalledNameList, kInstalledNameCount, 2) && complete;
  removal_ = !removal.ProductKeyFound() ? RemovalResult::kNothingInstalled
             : complete                 ? RemovalResult::kRemoved
                                        : RemovalResult::kIncomplete;
  if (!caption.empty() && show_message_) {
    show_message_(caption,
                  removal_ == RemovalResult::kRemoved ? caption + " " + ok_text : fail_text);
  }
  return removal_ == RemovalResult::kRemoved;
}

}  // namespace install
