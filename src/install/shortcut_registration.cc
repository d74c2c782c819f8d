// The last two steps of an install, which make it visible: the start-menu
// shortcut and the registry entries (the product key the uninstaller reads
// back, and the entry in the system's list of installed programs). Both
// record what they change in the running install's journal, or, called on
// their own, in one of their own that they keep or take back.
#include <utility>
#include <vector>

#include "install/cleanup_batch.h"
#include "install/install_journal.h"
#include "install/install_names.h"
#include "install/install_paths.h"
#include "install/ry_install_admin.h"
#include "install/version.h"

namespace install {
namespace {

constexpr char kLinkExtension[] = ".lnk";
// Room a path needs beyond itself while the file it names is set aside.
constexpr size_t kAsideRoom = 6;

using NamedText = std::pair<const char*, std::string>;

// Writes the texts `values` into the key `key_path`, made when missing.
bool WriteTexts(platform::Registry* registry, const char* key_path,
                const std::vector<NamedText>& values) {
  platform::RegistryKey key = 0;
  if (registry->CreateKey(platform::kLocalMachine, key_path, &key) != platform::kErrorSuccess) {
    return false;
  }
  bool written = true;
  for (const NamedText& value : values) {
    // The stored length counts the terminating zero.
    written =
        written && registry->SetValue(key, value.first, platform::kRegSz, value.second.c_str(),
                                      static_cast<uint32_t>(value.second.size() + 1)) ==
                       platform::kErrorSuccess;
  }
  return registry->CloseKey(key) == platform::kErrorSuccess && written;
}

// Keeps or takes back a journal the step made for itself.
bool Finish(InstallJournal* journal, bool done, platform::Env* env,
            platform::Processes* processes) {
  if (!done) {
    journal->Rollback();
    return false;
  }
  std::vector<std::string> pending;
  journal->Commit(&pending);
  if (!pending.empty()) StartCleanupBatch(env, processes, pending, {});
  return true;
}

}  // namespace

bool RyInstallAdmin::CreateShortcut(const std::string& target_path,
                                    const std::string& shortcut_name) {
  std::string programs;
  if (shell_->SpecialFolder(platform::kCsidlPrograms, &programs) != platform::kErrorSuccess) {
    return false;
  }
  const std::string folder = programs + "\\" + kMakerFolder + "\\" + kProductFolder;
  const std::string link =
      folder + "\\" + ShortcutFileName(shortcut_name, env_->AnsiCodePage()) + kLinkExtension;
  if (link.size() + kAsideRoom >= kMaxPath || !FitsPath(target_path)) return false;
  InstallJournal own(env_, registry_);
  InstallJournal* journal = journal_ ? journal_.get() : &own;
  bool done = journal->CreateFolders(folder) && journal->PrepareFile(link) &&
              SaveShellLink(target_path, link, kShortcutDescription) == platform::kShellDone;
  return journal == &own ? Finish(&own, done, env_, processes_) : done;
}

platform::ShellResult RyInstallAdmin::SaveShellLink(const std::string& target_path,
                                                    const std::string& link_path,
                                                    const std::string& description) {
  return shell_->SaveShellLink(link_path, {target_path, description});
}

bool RyInstallAdmin::RegisterInstallation() {
  if (install_folder_.empty()) return false;
  InstallJournal own(env_, registry_);
  InstallJournal* journal = journal_ ? journal_.get() : &own;
  journal->RememberKey(kMakerKey, {});
  journal->RememberKey(kProductKey, {kInstallDirectoryValue, kVersionValue});
  journal->RememberKey(kUninstallKey, {"DisplayName", "UninstallString", "DisplayIcon",
                                       "DisplayVersion", "Publisher"});
  const std::string console = install_folder_ + kConsoleProgram;
  bool done =
      WriteTexts(registry_, kProductKey,
                 {{kInstallDirectoryValue, install_folder_}, {kVersionValue, kVersionText}}) &&
      WriteTexts(registry_, kUninstallKey,
                 {{"DisplayName", kDisplayName},
                  {"UninstallString", "\"" + console + "\" /uninstall"},
                  {"DisplayIcon", console},
                  {"DisplayVersion", kVersionText},
                  {"Publisher", kPublisher}});
  return journal == &own ? Finish(&own, done, env_, processes_) : done;
}

}  // namespace install
