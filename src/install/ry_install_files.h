// RyInstallFiles: the payload sources of an installation. Every file the
// installation puts on disk is fetched by name from, in this order, a loose
// file beside the setup program, the side package beside it, or the package
// appended to the setup program's own file. The main window makes one for
// the whole run and lends it to every RyInstallAdmin.
#ifndef INSTALL_RY_INSTALL_FILES_H_
#define INSTALL_RY_INSTALL_FILES_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/registry.h"

namespace archive {
class TRDexPac;
}

namespace install {

// The side package the setup program looks for in its own folder.
constexpr char kSidePackageName[] = "hvpkgadm.dxp";

// How a payload file stands in the sources.
enum class PayloadState {
  kAbsent,   // no source has it
  kSound,    // the source ExtractFile would take it from can deliver it whole
  kDamaged,  // a source has it, but none can deliver it
};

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

  // What ExtractFile(`name`, ...) would deliver, found without writing
  // anything: a loose file must open and read whole; a package member must
  // have every block pass its checksum and decode (the side package's copy
  // first, then the self package's, as ExtractFile falls back). `*size`
  // receives the file's size when it is sound.
  PayloadState CheckFile(const std::string& name, uint64_t* size);

  platform::Env* env() const { return env_; }
  platform::Registry* registry() const { return registry_; }

 private:
  // The package at `path`, opened for reading, or null when it is missing,
  // holds no readable package, or the file layer fails.
  std::unique_ptr<archive::TRDexPac> OpenPackage(const std::string& path);
  // Whether the loose file `path` opens and reads whole; `*size` is set.
  bool ReadsWhole(const std::string& path, uint64_t* size);

  platform::Env* env_;
  platform::Registry* registry_;
  std::string program_path_;
  std::string program_folder_;  // with its trailing separator
  std::unique_ptr<archive::TRDexPac> side_package_;
  std::unique_ptr<archive::TRDexPac> self_package_;
};

}  // namespace install

#endif  // INSTALL_RY_INSTALL_FILES_H_
