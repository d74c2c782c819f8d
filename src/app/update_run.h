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
};

// Runs the update and returns the program's exit code (exit_codes.h).
int RunUpdate(const UpdateRunContext& context);

}  // namespace app

#endif  // APP_UPDATE_RUN_H_
