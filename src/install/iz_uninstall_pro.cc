// The removal of an installation; see iz_uninstall_pro.h.
#include "install/iz_uninstall_pro.h"

#include <cstring>

#include "install/cleanup_batch.h"
#include "install/file_removal.h"
#include "install/install_names.h"
#include "install/install_paths.h"

namespace install {
namespace {

// The listed name that equals `name` without regard to letter case, or "".
std::string FindListed(const std::vector<std::string>& listed, const std::string& name) {
  // The match ignores case and returns the name spelled as the listing has it; an empty result
  // means the name is not listed.
  for (const std::string& entry : listed) {
    if (SameName(entry, name)) return entry;
  }
  return std::string();
}

bool EndsWithLinkExtension(const std::string& name) {
  // At least one character must stand before the extension, so a bare ".lnk" does not match.
  return name.size() > 4 && SameName(name.substr(name.size() - 4), ".lnk");
}

// Deletes `path`, or, when it is in use, sets it aside and adds the copy to
// `*pending` (the file itself when it cannot even be renamed).
void RemoveOrHandOff(platform::Env* env, const std::string& path,
                     std::vector<std::string>* pending) {
  // A file that is deleted or already missing needs nothing more.
  if (IsGone(DeleteFileNow(env, path))) return;
  std::string aside;
  // Renaming frees the original name at once; when even that fails, the original path itself is
  // handed on.
  pending->push_back(SetAside(env, path, &aside) == platform::kErrorSuccess ? aside : path);
}

}  // namespace

IzUninstallPro::IzUninstallPro(platform::Env* env, platform::Registry* registry,
                               platform::Shell* shell, platform::Processes* processes)
    : env_(env), registry_(registry), shell_(shell), processes_(processes) {}

bool IzUninstallPro::ReadInstallFolder() {
  // Both outputs are reset first. product_key_found_ lets RemoveInstallation tell a missing
  // product key from one whose folder cannot be used.
  install_folder_.clear();
  product_key_found_ = false;
  platform::RegistryKey key = 0;
  if (registry_->OpenKeyToRead(platform::kLocalMachine, kProductKey, &key) !=
      platform::kErrorSuccess) {
    return false;
  }
  product_key_found_ = true;
  char buffer[kMaxPath] = {};
  // One byte less than the buffer keeps a terminating zero even when the stored text fills it.
  uint32_t size = kMaxPath - 1;
  uint32_t type = platform::kRegNone;
  platform::SysError error =
      registry_->QueryValue(key, kInstallDirectoryValue, &type, buffer, &size);
  registry_->CloseKey(key);
  if (error != platform::kErrorSuccess || type != platform::kRegSz) return false;
  // strnlen stops at the first zero within the reported size, so the text is the same whether or
  // not the stored value carries its terminator.
  std::string folder(buffer, strnlen(buffer, size));
  // Any folder that is not the product's own is refused, so no file is deleted from some other
  // folder the registry names.
  if (!IsProductFolder(folder)) return false;
  install_folder_ = WithSeparator(folder);
  return true;
}

bool IzUninstallPro::ListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::vector<platform::FoundFile> found;
  // The folder already ends with a separator, so the pattern lists its entries.
  platform::SysError error = env_->FindFiles(folder + "*", &found);
  // A missing folder, or one with no entries, gives an empty listing rather than an error.
  if (error == platform::kErrorPathNotFound || error == platform::kErrorFileNotFound) return true;
  if (error != platform::kErrorSuccess) return false;
  for (const platform::FoundFile& entry : found) {
    if ((entry.attributes & platform::kAttributeDirectory) == 0) names->push_back(entry.name);
  }
  return true;
}

bool IzUninstallPro::RemoveLanguageFiles() {
  // Without a valid install folder there is nothing to remove here, and that counts as success.
  if (install_folder_.empty()) return true;
  std::vector<std::string> listed;
  if (!ListFolder(install_folder_, &listed)) return false;
  bool complete = true;
  for (const char* prefix : kLanguagePrefixes) {
    for (size_t i = 0; i < kLanguageNameCount; ++i) {
      // Each prefix is joined to each name, as "ENG_" + "AdmHelp.hlp", and looked up in the
      // listing.
      std::string name = FindListed(listed, std::string(prefix) + kLanguageNameList[i]);
      if (name.empty()) continue;
      std::string path = install_folder_ + name;
      if (IsGone(DeleteFileNow(env_, path))) continue;
      std::string aside;
      const std::string& victim =
          SetAside(env_, path, &aside) == platform::kErrorSuccess ? aside : path;
      // An empty target with the delay flag has the file deleted at the next restart.
      if (env_->MoveFile(victim, "", platform::kMoveDelayUntilReboot) == platform::kErrorSuccess) {
        // The name is kept relative to the install folder, so DeleteFilesWithBatch skips it later.
        scheduled_.push_back(victim.substr(install_folder_.size()));
      } else {
        complete = false;
      }
    }
  }
  return complete;
}

// `levels` is how many folders are removed, starting at the install folder and going up through
// its parents. Shortcuts and registry keys are removed even when files could not be, so each
// step's result is combined.
bool IzUninstallPro::RemoveInstallation(const char* const* names, size_t count, int levels) {
  bool complete = true;
  if (ReadInstallFolder()) {
    // The sub-folder goes first, so that the install folder can follow.
    platform::SysError error = env_->RemoveDirectory(install_folder_ + kInstallProgramsFolder);
    complete = IsGone(error);
    // The call stands before the && so it runs even when the sub-folder could not be removed.
    complete = DeleteFilesWithBatch(install_folder_, names, count, levels) && complete;
  } else if (product_key_found_) {
    // An install folder that is not the product's own: nothing is removed
    // from it.
    complete = false;
  }
  complete = RemoveShortcutFolders() && complete;
  complete = RemoveRegistryKeys() && complete;
  return complete;
}

bool IzUninstallPro::DeleteFilesWithBatch(const std::string& folder, const char* const* names,
                                          size_t count, int levels) {
  std::vector<std::string> listed;
  if (!ListFolder(folder, &listed)) return false;
  // Starting from the names scheduled for restart keeps them out of the batch; adding each name
  // handled skips a name listed twice in `names`.
  std::vector<std::string> handled = scheduled_;
  std::vector<std::string> pending;
  for (size_t i = 0; i < count; ++i) {
    std::string name = FindListed(listed, names[i]);
    if (name.empty() || !FindListed(handled, name).empty()) continue;
    handled.push_back(name);
    RemoveOrHandOff(env_, folder + name, &pending);
  }
  // Copies set aside or left half-made by an earlier run.
  for (const std::string& name : listed) {
    // Leftovers are matched by their suffix, so set-aside and working copies go even when their
    // base name is not listed.
    if (IsLeftoverName(name) && FindListed(handled, name).empty()) {
      RemoveOrHandOff(env_, folder + name, &pending);
    }
  }
  std::vector<std::string> folders;
  std::string level = folder;
  // With levels = 2, this gives "...\Kelsarin\Halvane Enterprise" and then "...\Kelsarin", each
  // without its trailing separator.
  for (int i = 0; i < levels; ++i) {
    if (i > 0) level = ParentFolder(level);
    folders.push_back(WithoutSeparator(level));
  }
  // While files are in use the folders cannot be empty, so the batch removes them after the files.
  // Success then means only that the batch was started.
  if (!pending.empty()) return StartCleanupBatch(env_, processes_, pending, folders);
  bool complete = true;
  // The folders are removed deepest first, so a parent can be empty once its child is gone.
  for (size_t i = 0; i < folders.size(); ++i) {
    platform::SysError error = env_->RemoveDirectory(folders[i]);
    // Only the install folder itself must go; the maker folder may hold
    // other products.
    if (i == 0 && !IsGone(error)) complete = false;
  }
  return complete;
}

bool IzUninstallPro::RemoveShortcutFolders() {
  bool user = RemoveShortcutFolder(platform::kCsidlPrograms);
  bool common = RemoveShortcutFolder(platform::kCsidlCommonPrograms);
  return user && common;
}

bool IzUninstallPro::RemoveShortcutFolder(int csidl) {
  std::string root;
  // A special folder the shell cannot give leaves nothing to remove, and that counts as success.
  if (shell_->SpecialFolder(csidl, &root) != platform::kErrorSuccess) return true;
  const std::string maker = root + "\\" + kMakerFolder;
  const std::string product = maker + "\\" + kProductFolder;
  std::vector<platform::FoundFile> found;
  platform::SysError error = env_->FindFiles(product + "\\*.lnk", &found);
  // A missing folder, or one with no shortcuts, is not a failure; any other error from the search
  // is.
  bool complete = error == platform::kErrorSuccess || error == platform::kErrorPathNotFound ||
                  error == platform::kErrorFileNotFound;
  // Each shortcut found is deleted once; one that cannot be deleted is not
  // tried again and again.
  for (const platform::FoundFile& entry : found) {
    // Each found name is checked again for being a file with the exact extension before it is
    // deleted.
    if ((entry.attributes & platform::kAttributeDirectory) != 0 ||
        !EndsWithLinkExtension(entry.name)) {
      continue;
    }
    complete = IsGone(DeleteFileNow(env_, product + "\\" + entry.name)) && complete;
  }
  // Each folder goes only when nothing else is left in it.
  env_->RemoveDirectory(product);
  env_->RemoveDirectory(maker);
  return complete;
}

bool IzUninstallPro::RemoveRegistryKeys() {
  bool complete = true;
  platform::RegistryKey maker = 0;
  platform::SysError error = registry_->OpenKey(platform::kLocalMachine, kMakerKey, &maker);
  if (error == platform::kErrorSuccess) {
    error = registry_->DeleteKey(maker, kProductFolder);
    // A product key that is already gone counts as removed.
    complete = error == platform::kErrorSuccess || error == platform::kErrorFileNotFound;
    // The maker key goes only when it holds nothing of another product.
    uint32_t sub_keys = 1;
    uint32_t values = 1;
    bool empty = registry_->QuerySubKeyCount(maker, &sub_keys) == platform::kErrorSuccess &&
                 registry_->QueryValueCount(maker, &values) == platform::kErrorSuccess &&
                 sub_keys == 0 && values == 0;
    registry_->CloseKey(maker);
    // This result is ignored, so the maker key does not affect `complete`.
    if (empty) registry_->DeleteKey(platform::kLocalMachine, kMakerKey);
  } else if (error != platform::kErrorFileNotFound) {
    complete = false;
  }
  // The uninstall entry is removed whatever happened above.
  platform::RegistryKey uninstall = 0;
  error = registry_->OpenKey(platform::kLocalMachine, kUninstallRootKey, &uninstall);
  if (error == platform::kErrorSuccess) {
    // The entry is the sub-key named after the product folder, below the uninstall root.
    error = registry_->DeleteKey(uninstall, kProductFolder);
    registry_->CloseKey(uninstall);
    complete =
        (error == platform::kErrorSuccess || error == platform::kErrorFileNotFound) && complete;
  } else if (error != platform::kErrorFileNotFound) {
    complete = false;
  }
  return complete;
}

}  // namespace install
