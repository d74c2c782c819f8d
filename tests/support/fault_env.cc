// FaultEnv and the file wrapper that asks it before every call.
#include "support/fault_env.h"

namespace test_support {
namespace {

using platform::SysError;

class FaultFile : public platform::FileHandle {
 public:
  FaultFile(FaultEnv* env, std::unique_ptr<platform::FileHandle> base)
      : env_(env), base_(std::move(base)) {}

  SysError Read(void* buffer, uint32_t count, uint32_t* read) override {
    *read = 0;
    if (SysError error = env_->Next(FaultCall::kRead)) return error;
    return base_->Read(buffer, count, read);
  }
  SysError Write(const void* buffer, uint32_t count, uint32_t* written) override {
    *written = 0;
    if (SysError error = env_->Next(FaultCall::kWrite)) return error;
    return base_->Write(buffer, count, written);
  }
  SysError Seek(int32_t distance, platform::SeekOrigin origin, uint32_t* position) override {
    if (SysError error = env_->Next(FaultCall::kSeek)) return error;
    return base_->Seek(distance, origin, position);
  }
  SysError GetSize(uint32_t* size) override {
    *size = 0;
    if (SysError error = env_->Next(FaultCall::kGetSize)) return error;
    return base_->GetSize(size);
  }
  SysError GetDosTime(uint32_t* dos_time) override {
    *dos_time = 0;
    if (SysError error = env_->Next(FaultCall::kGetDosTime)) return error;
    return base_->GetDosTime(dos_time);
  }
  SysError SetDosTime(uint32_t dos_time) override {
    if (SysError error = env_->Next(FaultCall::kSetDosTime)) return error;
    return base_->SetDosTime(dos_time);
  }
  // The handle is closed whatever is reported, as the contract says.
  SysError Close() override {
    SysError injected = env_->Next(FaultCall::kClose);
    SysError error = base_->Close();
    return injected ? injected : error;
  }

 private:
  FaultEnv* env_;
  std::unique_ptr<platform::FileHandle> base_;
};

}  // namespace

FaultEnv::FaultEnv(platform::Env* base) : EnvWrapper(base) {}

void FaultEnv::Fail(FaultCall call, uint32_t nth, SysError error, uint32_t times) {
  size_t kind = static_cast<size_t>(call);
  faults_[kind] = {calls_[kind] + nth, times, error};
}

void FaultEnv::ClearFaults() { faults_ = {}; }

uint32_t FaultEnv::Calls(FaultCall call) const { return calls_[static_cast<size_t>(call)]; }

SysError FaultEnv::Next(FaultCall call) {
  size_t kind = static_cast<size_t>(call);
  uint32_t number = ++calls_[kind];
  Fault& fault = faults_[kind];
  if (fault.first == 0 || number < fault.first || fault.remaining == 0) return 0;
  if (fault.remaining != kAlways) --fault.remaining;
  ++failures_;
  return fault.error;
}

SysError FaultEnv::OpenFile(const std::string& path, platform::OpenMode mode,
                            std::unique_ptr<platform::FileHandle>* file) {
  file->reset();
  if (SysError error = Next(FaultCall::kOpen)) return error;
  std::unique_ptr<platform::FileHandle> base;
  SysError error = target()->OpenFile(path, mode, &base);
  if (error == 0) file->reset(new FaultFile(this, std::move(base)));
  return error;
}

uint32_t FaultEnv::GetFileAttributes(const std::string& path) {
  if (Next(FaultCall::kGetAttributes)) return platform::kInvalidAttributes;
  return target()->GetFileAttributes(path);
}

SysError FaultEnv::SetFileAttributes(const std::string& path, uint32_t attributes) {
  if (SysError error = Next(FaultCall::kSetAttributes)) return error;
  return target()->SetFileAttributes(path, attributes);
}

SysError FaultEnv::DeleteFile(const std::string& path) {
  if (SysError error = Next(FaultCall::kDelete)) return error;
  return target()->DeleteFile(path);
}

SysError FaultEnv::CreateDirectory(const std::string& path) {
  if (SysError error = Next(FaultCall::kCreateDirectory)) return error;
  return target()->CreateDirectory(path);
}

SysError FaultEnv::RemoveDirectory(const std::string& path) {
  if (SysError error = Next(FaultCall::kRemoveDirectory)) return error;
  return target()->RemoveDirectory(path);
}

SysError FaultEnv::CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  if (SysError error = Next(FaultCall::kCopy)) return error;
  return target()->CopyFile(from, to, fail_if_exists);
}

SysError FaultEnv::MoveFile(const std::string& from, const std::string& to, uint32_t flags) {
  if (SysError error = Next(FaultCall::kMove)) return error;
  return target()->MoveFile(from, to, flags);
}

uint32_t FaultEnv::TickCount() {
  tick_ += kTickStep;
  return tick_;
}

// A fixed linear congruential sequence in 0 .. 32767.
int FaultEnv::Random() {
  random_state_ = random_state_ * 1103515245u + 12345u;
  return static_cast<int>((random_state_ >> 16) & 0x7FFF);
}

int64_t FaultEnv::Now() { return now_ >= 0 ? now_ : target()->Now(); }

}  // namespace test_support
