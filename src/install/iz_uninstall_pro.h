// IzUninstallPro: the removal of an installation, for one Uninstall call.
// It reads the install folder back from the product key, deletes the
// installed files (those in use are set aside and handed to the clean-up
// batch, the per-language ones to the list of deletions at the next
// restart), removes the emptied folders, the start-menu shortcuts of both
// the user and all users, and the registry keys.
//
// Nothing is deleted from a folder that is not this product's own: the
// "Install directory" value must name a full path ending in the maker and
// product folders.
#ifndef INSTALL_IZ_UNINSTALL_PRO_H_
#define INSTALL_IZ_UNINSTALL_PRO_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace install {

class IzUninstallPro {
 public:
  // The doors are not owned and must outlive the object.
  IzUninstallPro(platform::Env* env, platform::Registry* registry, platform::Shell* shell,
                 platform::Processes* processes);
  IzUninstallPro(const IzUninstallPro&) = delete;
  IzUninstallPro& operator=(const IzUninstallPro&) = delete;

  // Reads "Install directory" of the product key. True when the key exists
  // and the value names this product's own folder, which InstallFolder()
  // then gives with its trailing separator.
  bool ReadInstallFolder();
  // Whether the last ReadInstallFolder found the product key at all.
  bool ProductKeyFound() const { return product_key_found_; }
  const std::string& InstallFolder() const { return install_folder_; }

  // Deletes every prefix + name of the per-language names from the install
  // folder; one that cannot be deleted now is set aside and the set-aside
  // copy deleted at the next restart. True when each is gone or scheduled.
  bool RemoveLanguageFiles();
  // Removes the files `names` (and set-aside copies) from the install
  // folder with `levels` folder levels, then the shortcuts and the registry
  // keys. True when everything is gone or handed to the clean-up batch.
  bool RemoveInstallation(const char* const* names, size_t count, int levels);
  // Deletes `names` from `folder`; files in use go to the clean-up batch,
  // which then removes `levels` folders (`folder` and its parents); with
  // none in use the folders are removed at once. True when every file is
  // gone or handed to the batch and the install folder itself is gone or
  // left to the batch.
  bool DeleteFilesWithBatch(const std::string& folder, const char* const* names, size_t count,
                            int levels);
  // The shortcuts of both start-menu roots. True when none is left.
  bool RemoveShortcutFolders();
  // Every shortcut file in the product's folder below the start-menu root
  // `csidl`, then that folder and the maker folder when empty. True when no
  // shortcut is left (a root the system does not have holds none).
  bool RemoveShortcutFolder(int csidl);
  // The product key (and the maker key when it holds nothing else) and the
  // uninstall entry. True when both are gone.
  bool RemoveRegistryKeys();

 private:
  // Names of the files in `folder` (which ends with a separator); false
  // when the folder cannot be listed.
  bool ListFolder(const std::string& folder, std::vector<std::string>* names);

  platform::Env* env_;
  platform::Registry* registry_;
  platform::Shell* shell_;
  platform::Processes* processes_;
  std::string install_folder_;
  bool product_key_found_ = false;
  // Files left to the next restart, which the batch leaves alone.
  std::vector<std::string> scheduled_;
};

}  // namespace install

#endif  // INSTALL_IZ_UNINSTALL_PRO_H_
