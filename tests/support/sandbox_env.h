// The real system as a test sees it: a FaultEnv (faults armed as with any)
// whose temporary, Windows and system folders may be moved into a scratch
// folder, whose locale and free space may be fixed, where chosen files are
// held open by "another program", and whose moves at the next restart are
// recorded instead of scheduled. Everything not set is the base's own.
#ifndef SUPPORT_SANDBOX_ENV_H_
#define SUPPORT_SANDBOX_ENV_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fault_env.h"

namespace test_support {

class SandboxEnv : public FaultEnv {
 public:
  // `base` is not owned and must outlive this object.
  explicit SandboxEnv(platform::Env* base = platform::Env::Default()) : FaultEnv(base) {}

  std::string TempPath() override { return temp_path.empty() ? FaultEnv::TempPath() : temp_path; }
  std::string WindowsFolder() override {
    return windows_folder.empty() ? FaultEnv::WindowsFolder() : windows_folder;
  }
  std::string SystemFolder() override {
    return system_folder.empty() ? FaultEnv::SystemFolder() : system_folder;
  }
  uint32_t SystemDefaultLcid() override { return lcid ? *lcid : FaultEnv::SystemDefaultLcid(); }
  // The free space set, for any existing folder.
  platform::SysError FreeSpace(const std::string& folder, uint64_t* bytes) override;
  platform::SysError OpenFile(const std::string& path, platform::OpenMode mode,
                              std::unique_ptr<platform::FileHandle>* file) override;
  platform::SysError DeleteFile(const std::string& path) override;
  platform::SysError MoveFile(const std::string& from, const std::string& to,
                              uint32_t flags) override;

  // Makes `path` a file another program holds open: it cannot be deleted or
  // opened for writing; a `renamable` one (a running program) may still be
  // renamed, and stays held under its new name.
  void HoldFile(const std::string& path, bool renamable);
  void ReleaseFiles() { held_.clear(); }

  // Empty or unset: the base's own.
  std::string temp_path;  // ends with a separator
  std::string windows_folder;
  std::string system_folder;
  std::optional<uint32_t> lcid;
  std::optional<uint64_t> free_space;
  // Paths given to MoveFile with kMoveDelayUntilReboot.
  std::vector<std::string> scheduled;

 private:
  // `path` as a key of held_: ASCII letters small, "/" as "\".
  static std::string HeldKey(const std::string& path);

  // Held paths and whether each may be renamed.
  std::map<std::string, bool> held_;
};

}  // namespace test_support

#endif  // SUPPORT_SANDBOX_ENV_H_
