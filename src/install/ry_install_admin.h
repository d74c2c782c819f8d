// RyInstallAdmin: one installation or removal run of the administration
// console over the payload sources. The wizard and the update run make one
// per run: Preflight, then the silent Uninstall of an earlier installation,
// then Install; the uninstall run calls Uninstall with a caption, which
// shows the outcome in a box. The engine knows nothing of windows: the box
// is shown through the function given to SetMessageBox.
#ifndef INSTALL_RY_INSTALL_ADMIN_H_
#define INSTALL_RY_INSTALL_ADMIN_H_

#include <functional>
#include <memory>
#include <string>

#include "install/ry_install_files.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace install {

class InstallJournal;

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

  // `files` is not owned and must outlive the object. Files and registry
  // are reached through the doors `files` was made with.
  explicit RyInstallAdmin(RyInstallFiles* files);
  // The same with the shell and the processes given (tests pass fakes);
  // neither is owned.
  RyInstallAdmin(RyInstallFiles* files, platform::Shell* shell, platform::Processes* processes);
  ~RyInstallAdmin();
  RyInstallAdmin(const RyInstallAdmin&) = delete;
  RyInstallAdmin& operator=(const RyInstallAdmin&) = delete;

  // The box Uninstall shows when it has a caption; none by default.
  void SetMessageBox(MessageBoxFunction show);

  // Checks, changing nothing, that an installation can succeed: the
  // program-files folder is known, every file the installation needs has a
  // sound source (every block of every needed member reads and decodes),
  // and the install folder can be created and written (with room for the
  // payload, and every file it would replace free to be set aside even when
  // in use); the registry and the start menu can take their entries. False
  // with LastFailure() set otherwise.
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

  // The install folder of the last Preflight or Install, with its trailing
  // separator; "" before either.
  const std::string& InstallFolder() const { return install_folder_; }

  // Writes the start-menu shortcut `shortcut_name` (made a safe file name,
  // ".lnk" added) to `target_path` in the product's folder below the
  // user's start-menu programs, making the folders as needed. True only
  // when the shortcut file was written.
  bool CreateShortcut(const std::string& target_path, const std::string& shortcut_name);
  // Writes the shortcut file `link_path` through the shell: the shell's
  // result code (0 written, 1 nothing done, negative failed).
  platform::ShellResult SaveShellLink(const std::string& target_path, const std::string& link_path,
                                      const std::string& description);
  // Writes the product key and the uninstall entry for the install folder.
  // True only when every key and value was written.
  bool RegisterInstallation();

 private:
  bool Fail(InstallFailure failure);
  // Sets the install folder from the program-files folder; false with
  // LastFailure() set when there is no usable one or a path would not fit.
  bool FixInstallFolder();
  // Whether the registry entries and the shortcut can be written.
  bool CheckSystemPlaces();
  // Checks the payload: every needed file sound, optional ones sound when
  // present. Adds to `*bytes` the room the installed files take.
  bool CheckPayload(uint64_t* bytes);
  // Whether every file the install will replace can be set aside, and the
  // install folder can be made and written with `bytes` to spare.
  bool CheckInstallFolder(uint64_t bytes);
  // Install's steps in order; each false means the install fails.
  bool RunSteps(const std::string& shortcut_name);
  // Fetches `name` into the install folder, set aside what stood there.
  bool PutFile(const std::string& name);
  // Stores the language file into the console program (failures ignored).
  void StoreLanguageFile();
  // Stores the server programs into the console program and removes the
  // loose ones once stored.
  bool InstallServerPrograms();
  // Stores the customisation file into the workstation package, when the
  // sources have it.
  bool InstallCustomisation();
  // Deletes what was set aside once the install has succeeded.
  void Commit();

  RyInstallFiles* files_;
  platform::Env* env_;
  platform::Registry* registry_;
  platform::Shell* shell_;
  platform::Processes* processes_;
  std::string install_folder_;
  // What the running Install wrote; null outside Install.
  std::unique_ptr<InstallJournal> journal_;
  MessageBoxFunction show_message_;
  InstallFailure failure_ = InstallFailure::kNone;
  RemovalResult removal_ = RemovalResult::kNothingInstalled;
};

}  // namespace install

#endif  // INSTALL_RY_INSTALL_ADMIN_H_
