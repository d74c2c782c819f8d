// The windows' composite texts; see setup_texts.h.
#include "app/setup_texts.h"

namespace app {

// The blanks around the dictionary text are added here, and the closing sentence is fixed English
// whatever the dictionary holds.
std::string RefusalText(const TextFunction& text) {
  return std::string(kProductName) + " " + text(kKeySetupTitle) + " " +
         "will only work on Windows 2000/XP.";
}

std::string WindowCaption(const TextFunction& text) {
  return std::string(kProductName) + " " + text(kKeySetupTitle);
}

std::string InstalledText(const TextFunction& text) {
  return std::string(kProductName) + text(kKeyInstalled);
}

std::string InstallFailedText(const TextFunction& text) {
  // The product name sits between two dictionary texts, whose own blanks give "Errors were
  // encountered while installing Halvane Enterprise Configuration Administrator".
  return text(kKeyInstallErrors) + kProductName + text(kKeyAdministrator);
}

std::string UninstallCaption(const TextFunction& text) {
  return std::string(kProductName) + text(kKeyUninstalled);
}

}  // namespace app
