// The fixed names of an installation: its folders, its files in the order
// the install puts them in place, the registry keys and values it writes,
// and the lists the uninstaller removes.
#ifndef INSTALL_INSTALL_NAMES_H_
#define INSTALL_INSTALL_NAMES_H_

#include <cstddef>
#include <string>
#include <vector>

namespace install {

// Folders below the program-files folder and below the start menu.
constexpr char kMakerFolder[] = "Kelsarin";
constexpr char kProductFolder[] = "Halvane Enterprise";
// The empty sub-folder made in the install folder.
constexpr char kInstallProgramsFolder[] = "HV5 Install Programs";

// Files with a part to play beyond being copied.
constexpr char kConsoleProgram[] = "hvadmin5.exe";
constexpr char kConsoleLanguageFile[] = "hvadmin5.sil";
constexpr char kWorkstationPackage[] = "Hvpkgwks.dxp";
constexpr char kCustomisationFile[] = "hvcusti.rdx";
constexpr char kServiceManagerProgram[] = "HV5ServerServiceManager.exe";
constexpr char kServiceProgram[] = "HV5ServerService.exe";

// The target folder stored with the members the install adds to packages:
// the install folder, named by the macro that stands for it (a package
// holds no absolute target folders).
constexpr char kInstallFolderTarget[] = "[INSTALLDIR]";

// The start-menu shortcut's description.
constexpr char kShortcutDescription[] = "Kelsarin Corporation";

// Registry keys (below the local-machine root) and values.
constexpr char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr char kMakerKey[] = "Software\\Kelsarin";
constexpr char kProductKey[] = "Software\\Kelsarin\\Halvane Enterprise";
constexpr char kUninstallRootKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kUninstallKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvane Enterprise";
constexpr char kInstallDirectoryValue[] = "Install directory";
constexpr char kVersionValue[] = "Version";
constexpr char kDisplayName[] = "Halvane Administrator - Enterprise";
constexpr char kPublisher[] = "Kelsarin Corporation";

// Prefixes of the per-language files, in order.
extern const char* const kLanguagePrefixes[2];

// One file the install puts in place. A file `optional` may be missing
// from every source; a needed one that is missing fails the install.
struct InstallFile {
  std::string name;
  bool optional;
};

// Every file the install fetches from the payload sources, in the order it
// does so; `enterprise` adds the edition's files.
std::vector<InstallFile> InstallFileList(bool enterprise);

// What the uninstaller removes: per-language names (each once per prefix,
// deleted at the next restart when they cannot be deleted now) and the
// installed names (handed to the clean-up batch when in use).
extern const char* const kLanguageNameList[];
extern const size_t kLanguageNameCount;
extern const char* const kInstalledNameList[];
extern const size_t kInstalledNameCount;

}  // namespace install

#endif  // INSTALL_INSTALL_NAMES_H_
