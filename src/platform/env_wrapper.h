// An Env that forwards every call to another Env. Test doubles and tools
// derive from it and override only what they change (a pinned clock, faults,
// a moved temporary folder), so a new Env operation reaches them all at once
// instead of being forwarded by hand in each.
#ifndef PLATFORM_ENV_WRAPPER_H_
#define PLATFORM_ENV_WRAPPER_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"

namespace platform {

class EnvWrapper : public Env {
 public:
  // `target` is not owned and must outlive the wrapper.
  explicit EnvWrapper(Env* target) : target_(target) {}

  Env* target() const { return target_; }

  SysError OpenFile(const std::string& path, OpenMode mode,
                    std::unique_ptr<FileHandle>* file) override {
    return target_->OpenFile(path, mode, file);
  }
  uint32_t GetFileAttributes(const std::string& path) override {
    return target_->GetFileAttributes(path);
  }
  SysError SetFileAttributes(const std::string& path, uint32_t attributes) override {
    return target_->SetFileAttributes(path, attributes);
  }
  SysError DeleteFile(const std::string& path) override { return target_->DeleteFile(path); }
  SysError CreateDirectory(const std::string& path) override {
    return target_->CreateDirectory(path);
  }
  SysError RemoveDirectory(const std::string& path) override {
    return target_->RemoveDirectory(path);
  }
  SysError CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) override {
    return target_->CopyFile(from, to, fail_if_exists);
  }
  SysError MoveFile(const std::string& from, const std::string& to, uint32_t flags) override {
    return target_->MoveFile(from, to, flags);
  }
  SysError FindFiles(const std::string& pattern, std::vector<FoundFile>* found) override {
    return target_->FindFiles(pattern, found);
  }
  SysError FreeSpace(const std::string& folder, uint64_t* bytes) override {
    return target_->FreeSpace(folder, bytes);
  }
  std::string WindowsFolder() override { return target_->WindowsFolder(); }
  std::string SystemFolder() override { return target_->SystemFolder(); }
  std::string TempPath() override { return target_->TempPath(); }
  bool ExpandVariables(const std::string& text, std::string* expanded) override {
    return target_->ExpandVariables(text, expanded);
  }
  uint32_t SystemDefaultLcid() override { return target_->SystemDefaultLcid(); }
  uint32_t AnsiCodePage() override { return target_->AnsiCodePage(); }
  uint32_t TickCount() override { return target_->TickCount(); }
  int Random() override { return target_->Random(); }
  int64_t Now() override { return target_->Now(); }
  std::string LocalTimeText() override { return target_->LocalTimeText(); }
  LocalTime CurrentLocalTime() override { return target_->CurrentLocalTime(); }
  std::string FormatLocalTime(const LocalTime& time, TimeTextFormat format) override {
    return target_->FormatLocalTime(time, format);
  }

 private:
  Env* target_;
};

}  // namespace platform

#endif  // PLATFORM_ENV_WRAPPER_H_
