// The unattended update run: started with "/update=" followed by a text and
// a log-file path, it reinstalls the console without showing the wizard,
// writes the text as a customisation tag into two installed programs,
// starts the installed administrator program in its update mode and appends
// a report to the log file. The main window hides itself, calls RunUpdate
// and closes.
#ifndef APP_UPDATE_RUN_H_
#define APP_UPDATE_RUN_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "install/ry_install_files.h"
#include "platform/env.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace app {

// What the update run takes from the program around it.
struct UpdateRunContext {
  // The payload sources; null when the main window has none.
  install::RyInstallFiles* files = nullptr;
  // What followed "/update=" on the command line (may be empty).
  std::string update_text;
  // The command line's arguments after argument 0: "/update=...", the log
  // path, and whatever follows.
  std::vector<std::string> arguments;
  // The dictionary text of a key in the current language.
  std::function<std::string(std::string_view key)> text;
  // Shows a modal box with an OK button, titled with the application title.
  std::function<void(const std::string& text)> show_box;
  // The system doors of the run (files and registry of the install come
  // with the payload sources); tests give their own. The install uses the
  // shell and the processes too.
  platform::Env* env = platform::Env::Default();
  platform::Processes* processes = platform::Processes::Default();
  platform::Shell* shell = platform::Shell::Default();
};

// Runs the update and returns the program's exit code (exit_codes.h). The
// earlier installation is removed only once the payload has passed the
// install engine's pre-flight. The report is appended to the log file (when
// `arguments` are exactly "/update=..." and the log path) before the
// administrator program is let run and before any box is shown; a box is
// shown only when the administrator program was not started. The exit code
// is that of the run's first failure: kExitDamagedPayload or
// kExitInstallFailed (nothing tagged or started), kExitTaggingFailed (a
// program not customised; the administrator program is started only when it
// was), kExitStartFailed; kExitSuccess when everything was done.
int RunUpdate(const UpdateRunContext& context);

// `argument` in double quotes, written so that the C runtime of the started
// program reads it back unchanged (backslashes before a quote are doubled).
std::string QuoteArgument(const std::string& argument);

// The command line the administrator program `program` is started with: its
// quoted path and "/update", followed by the quoted log path when
// `arguments` (as in UpdateRunContext) are exactly two.
std::string AdministratorCommandLine(const std::string& program,
                                     const std::vector<std::string>& arguments);

}  // namespace app

#endif  // APP_UPDATE_RUN_H_
