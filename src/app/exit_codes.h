// The setup program's exit codes: part of its interface, since deployment
// tools and scripts run it unattended. The README has the same table.
#ifndef APP_EXIT_CODES_H_
#define APP_EXIT_CODES_H_

namespace app {

enum ExitCode : int {
  kExitSuccess = 0,            // the run did all it was asked to
  kExitInstallFailed = 1,      // the installation failed and was taken back
  kExitDamagedPayload = 2,     // the setup file is damaged or incomplete; nothing changed
  kExitRemovalIncomplete = 3,  // the removal left something behind
  kExitNothingInstalled = 4,   // removal asked for, but nothing was installed
  kExitUnsupportedSystem = 5,  // not Windows 2000, XP or Server 2003
  kExitAlreadyRunning = 6,     // another setup program is running
  kExitCancelled = 7,          // the user left the wizard before installing
  kExitTaggingFailed = 8,      // update run: a program could not be customised
  kExitStartFailed = 9,        // update run: the administrator program did not start
};

}  // namespace app

#endif  // APP_EXIT_CODES_H_
