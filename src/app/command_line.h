// The setup program's command line: splitting the text the system hands the
// program into arguments, and choosing the run mode from them.
//
// Arguments are separated by runs of blanks and control characters; a pair
// of double quotes groups characters, blanks included, into an argument and
// is removed (also inside a word: a"b c"d is the one argument ab cd); an
// empty pair of quotes standing alone is skipped. The first token names the
// program itself and is not an argument; when the program was started with
// its path unquoted and that path holds blanks, the whole path is that
// token, so no piece of the path is ever read as an argument.
#ifndef APP_COMMAND_LINE_H_
#define APP_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The argument keywords.
constexpr char kUninstallArgument[] = "/uninstall";
constexpr char kUpdatePrefix[] = "/update=";

// The arguments of `command_line` after the program's own token.
// `program_path` is the program's full path (as the system reports it); it
// tells where an unquoted program token with blanks ends.
std::vector<std::string> SplitArguments(std::string_view command_line,
                                        std::string_view program_path);

enum class RunMode {
  kWizard,     // the interactive installation
  kUninstall,  // "/uninstall" alone: remove the installation
  kUpdate,     // "/update=TEXT" plus a log path: the unattended update
};

struct RunModeChoice {
  RunMode mode = RunMode::kWizard;
  // What followed "/update=" (update run only; may be empty).
  std::string update_text;
};

// The run mode for `arguments` (those after the program's own token), first
// match wins: exactly one argument that is "/uninstall" (letter case
// significant) is the uninstall run; two or more arguments whose first
// starts with "/update=" (ASCII letter case ignored) is the update run;
// anything else is the wizard.
RunModeChoice ChooseRunMode(const std::vector<std::string>& arguments);

}  // namespace app

#endif  // APP_COMMAND_LINE_H_
