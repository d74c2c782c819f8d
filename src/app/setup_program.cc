// The start-up sequence. The language module comes first so that the
// windows' translation components can link to it; the main window checks
// the system as it is made; the dictionary and the language follow, so the
// message of a second copy is already in the user's language. An error
// escaping start-up is shown in an error box and ends the program.
#include "app/setup_program.h"

#include <exception>
#include <string>

#include "app/command_line.h"
#include "app/exit_codes.h"
#include "app/setup_texts.h"
#include "app/tform_main.h"
#include "app/tform_secondary.h"
#include "lang/tsilangdisp.h"
#include "platform/env.h"
#include "platform/system.h"
#include "platform/window.h"

namespace app {
namespace {

int RunWindows() {
  const std::string program_path = platform::ProgramPath();
  lang::TLangDataModule lang_module(platform::Env::Default(), program_path);
  TFormMain main_form(&lang_module.siLangDispatcher, program_path,
                      SplitArguments(platform::CommandLineText(), program_path));
  if (!main_form.SystemSupported()) return main_form.ExitCode();
  TFormSecondary secondary(&lang_module.siLangDispatcher);
  main_form.SetSecondary(&secondary);
  lang_module.LoadDictionary(lang::kDictionaryFileName);
  lang_module.ChooseSystemLanguage();
  platform::NamedMutex single_instance(kSingleInstanceMutex);
  if (single_instance.AlreadyExisted()) {
    platform::ShowMessageBox(nullptr, main_form.Text(kKeyAlreadyRunning), kProductName,
                             platform::BoxIcon::kError);
    return kExitAlreadyRunning;
  }
  main_form.Show();
  return platform::RunMessageLoop();
}

}  // namespace

int RunSetupProgram() {
  try {
    return RunWindows();
  } catch (const std::exception& error) {
    platform::ShowMessageBox(nullptr, error.what(), "Error", platform::BoxIcon::kError);
  } catch (...) {
    platform::ShowMessageBox(nullptr, "An unexpected error occurred.", "Error",
                             platform::BoxIcon::kError);
  }
  return kExitInstallFailed;
}

}  // namespace app
