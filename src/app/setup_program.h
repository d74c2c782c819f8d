// The setup program's start-up: the language module, the main and the
// secondary window, the dictionary and the language, the single-copy
// check, then the message loop until the main window closes.
#ifndef APP_SETUP_PROGRAM_H_
#define APP_SETUP_PROGRAM_H_

namespace app {

// The name of the mutex that only one running setup program holds.
constexpr char kSingleInstanceMutex[] = "Global\\Kelsarin.HalvaneEnterprise.AdministratorSetup";

// Runs the program; returns its exit code (exit_codes.h).
int RunSetupProgram();

}  // namespace app

#endif  // APP_SETUP_PROGRAM_H_
