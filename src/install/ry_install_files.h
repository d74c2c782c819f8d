// RyInstallFiles: the payload sources of an installation. Every file the
// installation puts on disk is fetched by name from, in this order, a loose
// file beside the setup program, the side package beside it, or the package
// appended to the setup program's own file. The main window makes one for
// the whole run and lends it to every RyInstallAdmin.
#ifndef INSTALL_RY_INSTALL_FILES_H_
#define INSTALL_RY_INSTALL_FILES_H_

#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/registry.h"

namespace install {

// The side package the setup program looks for in its own folder.
constexpr char kSidePackageName[] = "hvpkgadm.dxp";

class RyInstallFiles {
 public:
  // `program_path` is the setup program's full path; the side package is
  // `side_file_name` in its folder. Missing or unreadable packages leave
  // their source empty; nothing is reported. `env` and `registry` are not
  // owned and must outlive the object.
  RyInstallFiles(const std::string& program_path, const std::string& side_file_name,
                 platform::Env* env = platform::Env::Default(),
                 platform::Registry* registry = platform::Registry::Default());
  // Closes the packages (side package first).
  ~RyInstallFiles();
  RyInstallFiles(const RyInstallFiles&) = delete;
  RyInstallFiles& operator=(const RyInstallFiles&) = delete;

  // Puts the file `name` into `folder` (which ends with a separator) from
  // the first source that has it. True when folder + name now holds it.
  bool ExtractFile(const std::string& name, const std::string& folder);
  // Sets `*base` to the program-files folder, or to "" when it cannot be
  // read. Always true.
  bool DefaultInstallBase(std::string* base);

  // (The install engine adds what its pre-flight and tests need below.)
};

}  // namespace install

#endif  // INSTALL_RY_INSTALL_FILES_H_
