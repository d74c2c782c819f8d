// Storing installed files as members of an installed package (the console
// program's appended package, the workstation package), all or nothing:
// the members go into a working copy of the package file, which replaces
// the file only when every member is in and the package is closed. A
// failure leaves the package file as it was.
#ifndef INSTALL_PACKAGE_STORE_H_
#define INSTALL_PACKAGE_STORE_H_

#include <string>
#include <vector>

#include "install/install_journal.h"
#include "platform/env.h"

namespace install {

// One file to store: its path, its item name and its target folder (empty,
// or a relative folder after an optional macro such as "[INSTALLDIR]").
struct PackageMember {
  std::string source;
  std::string name;
  std::string target;
};

// Stores `members` into the package in `package_path`, each replacing an
// item of the same name. The working copy is tracked in `journal`, so that
// it never outlives the run. False when the file holds no package the
// members can be stored in, or any step fails; the file layer's exceptions
// are caught.
bool StoreMembers(platform::Env* env, InstallJournal* journal, const std::string& package_path,
                  const std::vector<PackageMember>& members);

}  // namespace install

#endif  // INSTALL_PACKAGE_STORE_H_
