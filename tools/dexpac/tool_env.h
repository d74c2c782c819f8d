// The Env of the package commands: the real system, except that its clock is
// pinned, so that the same inputs give the same package bytes on any machine
// and at any time. The container stores the clock in its header's Created
// and Modified fields; the tool pins it to SOURCE_DATE_EPOCH (decimal
// seconds since 1970) when that is set, else to 0. Member times are the
// source files' own last-write times, as the format stores them.
#ifndef TOOLS_DEXPAC_TOOL_ENV_H_
#define TOOLS_DEXPAC_TOOL_ENV_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"

namespace dexpac {

class PinnedClockEnv : public platform::Env {
 public:
  // `base` is not owned and must outlive the object.
  PinnedClockEnv(platform::Env* base, int64_t now) : base_(base), now_(now) {}

  // SOURCE_DATE_EPOCH when it is a whole number of seconds, else 0.
  static int64_t PinnedTime();

  platform::SysError OpenFile(const std::string& path, platform::OpenMode mode,
                              std::unique_ptr<platform::FileHandle>* file) override {
    return base_->OpenFile(path, mode, file);
  }
  uint32_t GetFileAttributes(const std::string& path) override {
    return base_->GetFileAttributes(path);
  }
  platform::SysError SetFileAttributes(const std::string& path, uint32_t attributes) override {
    return base_->SetFileAttributes(path, attributes);
  }
  platform::SysError DeleteFile(const std::string& path) override {
    return base_->DeleteFile(path);
  }
  platform::SysError CreateDirectory(const std::string& path) override {
    return base_->CreateDirectory(path);
  }
  platform::SysError RemoveDirectory(const std::string& path) override {
    return base_->RemoveDirectory(path);
  }
  std::string WindowsFolder() override { return base_->WindowsFolder(); }
  std::string SystemFolder() override { return base_->SystemFolder(); }
  std::string TempPath() override { return base_->TempPath(); }
  uint32_t SystemDefaultLcid() override { return base_->SystemDefaultLcid(); }
  uint32_t TickCount() override { return base_->TickCount(); }
  int Random() override { return base_->Random(); }
  int64_t Now() override { return now_; }
  std::string LocalTimeText() override;

 private:
  platform::Env* base_;
  int64_t now_;
};

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_TOOL_ENV_H_
