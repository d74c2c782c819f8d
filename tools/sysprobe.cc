// sysprobe: prints what the setup program sees of the machine it runs on:
// its version and edition, the system folders, the temporary folder, the
// locale and the program-files folder it would install below. A release
// engineer runs it on a target machine before trying the setup program;
// the Windows test run starts it under Wine to prove the shipped build
// works there.
#include <cstdio>

#include "install/system_folders.h"
#include "install/version.h"
#include "platform/env.h"
#include "platform/registry.h"

int main() {
  platform::Env* env = platform::Env::Default();
  const char* program_files =
      install::ProgramFilesFolder(platform::Registry::Default(), install::MachineRoot);
  std::printf("version        %s (%s edition)\n", install::kVersionText,
              install::RyVerControl().IsEnterpriseEdition(install::kVersionText) ? "enterprise"
                                                                                 : "professional");
  std::printf("windows folder %s\n", env->WindowsFolder().c_str());
  std::printf("system folder  %s\n", env->SystemFolder().c_str());
  std::printf("temp path      %s\n", env->TempPath().c_str());
  std::printf("locale         0x%04X\n", static_cast<unsigned>(env->SystemDefaultLcid()));
  std::printf("program files  %s\n", program_files != nullptr ? program_files : "(none)");
  return 0;
}
