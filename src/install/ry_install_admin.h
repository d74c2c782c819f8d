// RyInstallAdmin: one installation or removal run of the administration
// console over the payload sources. The wizard and the update run make one
// per run: Preflight, then the silent Uninstall of an earlier installation,
// then Install; the uninstall run calls Uninstall with a caption, which
// shows the outcome in a box. The engine knows nothing of windows: the box
// is shown through the function given to SetMessageBox.
#ifndef INSTALL_RY_INSTALL_ADMIN_H_
#define INSTALL_RY_INSTALL_ADMIN_H_

#include <functional>
#include <string>

#include "install/ry_install_files.h"

namespace install {

// Why the last Preflight or Install failed.
enum class InstallFailure {
  kNone,
  kNoProgramFiles,     // the program-files folder cannot be read
  kDamagedPayload,     // a needed file has no sound source; nothing was changed
  kFolderNotWritable,  // the install folder cannot be created or written
  kFileNotDelivered,   // a file could not be put in place
  kPackageStep,        // storing files into an installed package failed
  kShortcut,           // the start-menu shortcut could not be written
  kRegistration,       // the registry entries could not be written
};

// What the last Uninstall achieved.
enum class RemovalResult {
  kRemoved,           // everything is gone, or handed to the clean-up batch
  kNothingInstalled,  // no installation was found
  kIncomplete,        // something could not be removed
};

class RyInstallAdmin {
 public:
  // Shows a modal message box with an OK button: caption, then text.
  using MessageBoxFunction =
      std::function<void(const std::string& caption, const std::string& text)>;

  // `files` is not owned and must outlive the object.
  explicit RyInstallAdmin(RyInstallFiles* files);
  ~RyInstallAdmin();
  RyInstallAdmin(const RyInstallAdmin&) = delete;
  RyInstallAdmin& operator=(const RyInstallAdmin&) = delete;

  // The box Uninstall shows when it has a caption; none by default.
  void SetMessageBox(MessageBoxFunction show);

  // Checks, changing nothing, that an installation can succeed: the
  // program-files folder is known, every file the installation needs has a
  // sound source (every block of every needed member reads and decodes),
  // and the install folder can be created and written. False with
  // LastFailure() set otherwise.
  bool Preflight();
  // Installs the console with a start-menu shortcut named `shortcut_name`.
  // On failure, what this run wrote is taken back before it returns false,
  // with LastFailure() set.
  bool Install(const std::string& shortcut_name);
  InstallFailure LastFailure() const;

  // Removes an installation. An empty `caption` means silent; otherwise the
  // outcome is shown in a box titled `caption`: caption + " " + `ok_text`
  // when everything was removed, else `fail_text`. True when everything was
  // removed (LastRemoval() kRemoved).
  bool Uninstall(const std::string& caption, const std::string& ok_text,
                 const std::string& fail_text);
  RemovalResult LastRemoval() const;

  // (The install engine adds its private state and the operations its tests
  // need below; the public calls above are what the program's windows use.)
};

}  // namespace install

#endif  // INSTALL_RY_INSTALL_ADMIN_H_
