// The texts the setup program's windows show, built from the product name
// and the dictionary texts of the current language. The dictionary texts
// carry their own leading and trailing blanks, so they are joined with the
// product name as they stand.
#ifndef APP_SETUP_TEXTS_H_
#define APP_SETUP_TEXTS_H_

#include <functional>
#include <string>
#include <string_view>

namespace app {

// The dictionary text of a key in the current language.
using TextFunction = std::function<std::string(std::string_view key)>;

constexpr char kProductName[] = "Halvane Enterprise";

// Message keys of the main window's texts.
constexpr char kKeyNoDocument[] = "IDS_2";      // "Unable to get readme file."
constexpr char kKeyNext[] = "IDS_3";            // "Next"
constexpr char kKeyInstall[] = "IDS_6";         // "Install"
constexpr char kKeyInstalled[] = "IDS_7";       // " Configuration Administrator was ..."
constexpr char kKeyInstallErrors[] = "IDS_8";   // "Errors were encountered while installing "
constexpr char kKeyAdministrator[] = "IDS_9";   // " Configuration Administrator"
constexpr char kKeyUninstalled[] = "IDS_10";    // " was successfully uninstalled"
constexpr char kKeyCannotInstall[] = "IDS_25";  // "Unable to install Halvane Administrator."
constexpr char kKeySetupTitle[] = "IDS_26";     // "Administrator Setup"
constexpr char kKeyDamagedSetup[] = "DAMAGED_SETUP";
constexpr char kKeyAlreadyRunning[] = "ALREADY_RUNNING";

// The box shown on a system the program does not support. Built before the
// dictionary is loaded, so it is English.
std::string RefusalText(const TextFunction& text);
// The main window's caption and the application title.
std::string WindowCaption(const TextFunction& text);
// The outcome of an installation.
std::string InstalledText(const TextFunction& text);
std::string InstallFailedText(const TextFunction& text);
// The caption the uninstall run hands to the uninstaller's box.
std::string UninstallCaption(const TextFunction& text);

}  // namespace app

#endif  // APP_SETUP_TEXTS_H_
