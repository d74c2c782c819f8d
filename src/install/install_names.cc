// The lists of install_names.h.
#include "install/install_names.h"

namespace install {

const char* const kLanguagePrefixes[2] = {"ENG_", "JPN_"};

std::vector<InstallFile> InstallFileList(bool enterprise) {
  std::vector<InstallFile> files = {
      {kConsoleProgram, false}, {"hvinit5.exe", false},       {"HV5WksRaw.dat", false},
      {"HVC.exe", false},       {kWorkstationPackage, false}, {kConsoleLanguageFile, false},
  };
  for (const char* prefix : kLanguagePrefixes) {
    files.push_back({std::string(prefix) + "AdmHelp.hlp", false});
    files.push_back({std::string(prefix) + "AdmHelp.cnt", false});
  }
  if (enterprise) {
    for (const char* name : {"HV5WksSeedRaw.dat", "HV5ConRaw.dat", "HV5Console.sil",
                             "Jpn_Manual.pdf", "Eng_Manual.pdf"}) {
      files.push_back({name, false});
    }
    for (const char* prefix : kLanguagePrefixes) {
      files.push_back({std::string(prefix) + "ConsoleHelp.hlp", false});
      files.push_back({std::string(prefix) + "ConsoleHelp.cnt", false});
    }
    files.push_back({kServiceManagerProgram, false});
    files.push_back({kServiceProgram, true});
    files.push_back({"HV5ServerServiceManager.sil", false});
  }
  files.push_back({kCustomisationFile, true});
  return files;
}

// The help viewer writes an index (.gid) and full-text search files (.fts,
// .ftg) beside each help file it opens; they go with the help files.
const char* const kLanguageNameList[] = {
    "ConsoleHelp.hlp", "ConsoleHelp.cnt",   "AdmHelp.hlp",     "AdmHelp.cnt",
    "Manual.pdf",      "ConsoleManual.pdf", "ConsoleHelp.gid", "ConsoleHelp.fts",
    "ConsoleHelp.ftg", "AdmHelp.gid",       "AdmHelp.fts",     "AdmHelp.ftg",
};
const size_t kLanguageNameCount = sizeof kLanguageNameList / sizeof kLanguageNameList[0];

// The installed files and those the console makes later ("HV5Console.sil"
// stands in it twice), and last the two server programs, which stay loose
// when they could not be stored in the console program.
const char* const kInstalledNameList[] = {
    "hvadmin5.exe",
    "hvinit5.exe",
    "AdmStarthere.rtf",
    "HV5WksRaw.dat",
    "HVC.exe",
    "hvadmin5.sil",
    "Hvpkgwks.dxp",
    "Hvpkgwks.$xp",
    "Halvan.rdx",
    "$Halvan.rdx",
    "HV5ConRaw.dat",
    "AdmInstallLicense.txt",
    "hvcusti.rdx",
    "HV5ServerServiceManager.sil",
    "ConsoleHelp.gid",
    "AdmHelp.gid",
    "ConsoleManual.Doc",
    "HV5Console.sil",
    "hvpkgwks.$xp~",
    "HV5WksSeedRaw.dat",
    "QuickStart.pdf",
    "HV5Console.sil",
    "AdmHelp.hlp",
    "AdmHelp.cnt",
    "HV5ServerServiceManager.exe",
    "HV5ServerService.exe",
};
const size_t kInstalledNameCount = sizeof kInstalledNameList / sizeof kInstalledNameList[0];

}  // namespace install
