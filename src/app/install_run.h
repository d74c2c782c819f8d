// The work of the wizard's install step and of the uninstall run, without
// windows: the order of the install engine's calls, what an error escaping
// them becomes, and which box text and exit code each outcome gives. The
// main window only shows the result.
#ifndef APP_INSTALL_RUN_H_
#define APP_INSTALL_RUN_H_

#include <functional>
#include <memory>
#include <string>

#include "app/setup_texts.h"
#include "install/ry_install_admin.h"
#include "install/ry_install_files.h"

namespace app {

// The install engine's calls that the run modes make. RyInstallAdmin
// answers them (NewInstallEngine); tests give a double.
class InstallEngine {
 public:
  virtual ~InstallEngine() = default;
  virtual void SetMessageBox(install::RyInstallAdmin::MessageBoxFunction show) = 0;
  virtual bool Preflight() = 0;
  virtual install::InstallFailure LastFailure() const = 0;
  virtual bool Install(const std::string& shortcut_name) = 0;
  virtual bool Uninstall(const std::string& caption, const std::string& ok_text,
                         const std::string& fail_text) = 0;
  virtual install::RemovalResult LastRemoval() const = 0;
};

// An engine that is a RyInstallAdmin over `files` (not owned, must outlive it).
std::unique_ptr<InstallEngine> NewInstallEngine(install::RyInstallFiles* files);

// Runs `step`. True when it returned; false when an error escaped it (a
// file-layer error or any other exception), which is then dropped.
bool RunGuarded(const std::function<void()>& step);

// Dictionary keys of the texts the engine is handed.
constexpr char kKeyShortcut[] = "SHORTCUT";
constexpr char kKeyUninstallOk[] = "UNINST_OK";
constexpr char kKeyUninstallFail[] = "UNINST_FAIL";

struct InstallOutcome {
  bool succeeded = false;
  int exit_code = 0;     // exit_codes.h
  std::string box_text;  // what the result box says
};

// The install step: the pre-flight check (a failure changes nothing, so an
// earlier installation stays), the silent removal of an earlier
// installation, the installation, and after a failed installation another
// silent removal of what it left. An error escaping any call counts as a
// failure and is followed by that removal too. A null `engine` (the program
// has no payload sources) fails. Never throws.
InstallOutcome RunInstallSteps(InstallEngine* engine, const TextFunction& text);

// The uninstall run: the removal with its result box, shown through
// `show_box`. When the removal cannot run at all (a null `engine`, an error
// escaping it), `show_box` says so with the product name as caption.
// Returns the exit code. Never throws.
int RunUninstallSteps(InstallEngine* engine, const TextFunction& text,
                      const install::RyInstallAdmin::MessageBoxFunction& show_box);

}  // namespace app

#endif  // APP_INSTALL_RUN_H_
