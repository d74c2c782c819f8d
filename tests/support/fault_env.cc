// FaultEnv and the file wrapper that asks it before every call.
#include "support/fault_env.h"

#include <vector>

namespace test_support {
namespace {

using platform::SysError;

// Wraps a handle from the base Env so that every operation first asks the FaultEnv what to do with
// it. A call of any kind therefore advances that kind's count even when it goes through, and an
// injected failure returns before the base handle is reached.
class FaultFile : public platform::FileHandle {
 public:
  FaultFile(FaultEnv* env, std::unique_ptr<platform::FileHandle> base)
      : env_(env), base_(std::move(base)) {}

  // The count is zeroed first so that a failed read reports no bytes, whether the failure was
  // injected or came from the base.
  SysError Read(void* buffer, uint32_t count, uint32_t* read) override {
    *read = 0;
    if (SysError error = env_->NextError(FaultCall::kRead)) return error;
    return base_->Read(buffer, count, read);
  }
  SysError Write(const void* buffer, uint32_t count, uint32_t* written) override {
    *written = 0;
    SysError error = 0;
    // Uses Next rather than NextError because a write's mode decides how many bytes reach the
    // base. When no fault matches, Next returns kFail with error 0, and that case goes straight
    // through to the base.
    switch (env_->Next(FaultCall::kWrite, &error)) {
      case FaultMode::kFail:
        if (error != 0) return error;
        return base_->Write(buffer, count, written);
      case FaultMode::kShort: {
        // Writes count / 2 bytes, so a write of 7 bytes puts 3 in the file. *written keeps what
        // the base wrote, the base's own result is dropped, and the fault's error is returned.
        base_->Write(buffer, count / 2, written);
        return error;
      }
      case FaultMode::kCorrupt: {
        // The damage is done on a copy, so the caller's buffer is left unchanged.
        std::vector<uint8_t> changed(static_cast<const uint8_t*>(buffer),
                                     static_cast<const uint8_t*>(buffer) + count);
        // An empty write has no first byte to change and reaches the base unchanged.
        if (!changed.empty()) changed[0] ^= 0x5A;
        // Next sets the error to 0 for kCorrupt, so the base's result is returned and the caller
        // sees success.
        return base_->Write(changed.data(), count, written);
      }
      // Nothing reaches the file; the error is kDeadError or the error the fault was armed with.
      case FaultMode::kCrash:
        return error;
    }
    // Reached only for a mode value outside the four enumerators.
    return error;
  }
  SysError Seek(int32_t distance, platform::SeekOrigin origin, uint32_t* position) override {
    if (SysError error = env_->NextError(FaultCall::kSeek)) return error;
    return base_->Seek(distance, origin, position);
  }
  SysError GetSize(uint32_t* size) override {
    *size = 0;
    if (SysError error = env_->NextError(FaultCall::kGetSize)) return error;
    return base_->GetSize(size);
  }
  SysError GetDosTime(uint32_t* dos_time) override {
    *dos_time = 0;
    if (SysError error = env_->NextError(FaultCall::kGetDosTime)) return error;
    return base_->GetDosTime(dos_time);
  }
  SysError SetDosTime(uint32_t dos_time) override {
    if (SysError error = env_->NextError(FaultCall::kSetDosTime)) return error;
    return base_->SetDosTime(dos_time);
  }
  // Counted and possibly failed, but not passed on: a test's files need not
  // outlive a power failure, and flushing every one to the disk would cost
  // the sweeps minutes.
  SysError Sync() override { return env_->NextError(FaultCall::kSync); }
  SysError GetLinkCount(uint32_t* count) override {
    *count = 0;
    if (SysError error = env_->NextError(FaultCall::kLinkCount)) return error;
    return base_->GetLinkCount(count);
  }
  // The handle is closed whatever is reported, as the contract says (and
  // as the system does for a process that died).
  SysError Close() override {
    // The env is asked before closing, so the close is counted even though the base is closed in
    // any case.
    SysError injected = env_->NextError(FaultCall::kClose);
    SysError error = base_->Close();
    // An injected error takes precedence over the base's result.
    return injected ? injected : error;
  }

 private:
  // The FaultEnv that created this file; each operation calls back into it, so it must still exist
  // while the file is in use.
  FaultEnv* env_;
  // Owned by this file and destroyed with it.
  std::unique_ptr<platform::FileHandle> base_;
};

}  // namespace

FaultEnv::FaultEnv(platform::Env* base) : EnvWrapper(base) {}

FaultEnv::Fault& FaultEnv::FaultOf(FaultCall call) {
  // Each kind indexes its own slot and kAny takes the extra last slot: kOpen maps to 0, kFindFiles
  // to 17, and kAny to 18, which equals kKinds.
  return faults_[call == FaultCall::kAny ? kKinds : static_cast<size_t>(call)];
}

uint32_t& FaultEnv::CountOf(FaultCall call) {
  return calls_[call == FaultCall::kAny ? kKinds : static_cast<size_t>(call)];
}

void FaultEnv::Fail(FaultCall call, uint32_t nth, SysError error, uint32_t times, FaultMode mode) {
  // The trigger is stored as an absolute call number, so after 5 writes, nth 2 means the 7th
  // write. times becomes the remaining count; kAlways is never decremented.
  FaultOf(call) = {CountOf(call) + nth, times, error, mode, false};
}

void FaultEnv::CrashAt(FaultCall call, uint32_t nth, bool partial_write) {
  // Gives exactly one failure, with crash set so that Next marks the process dead. Next turns
  // kShort into kCrash for any call other than a write.
  FaultOf(call) = {CountOf(call) + nth, 1, kDeadError,
                   partial_write ? FaultMode::kShort : FaultMode::kCrash, true};
}

void FaultEnv::ClearFaults() {
  // Call counts and the failure total are kept, so faults armed after this still count from the
  // totals so far.
  faults_ = {};
  dead_ = false;
}

uint32_t FaultEnv::Calls(FaultCall call) const {
  return calls_[call == FaultCall::kAny ? kKinds : static_cast<size_t>(call)];
}

FaultMode FaultEnv::Next(FaultCall call, SysError* error) {
  *error = 0;
  // Both counters advance before the dead check, so calls made after a crash are still counted.
  uint32_t number = ++CountOf(call);
  uint32_t any_number = ++CountOf(FaultCall::kAny);
  if (dead_) {
    *error = kDeadError;
    return FaultMode::kCrash;
  }
  // The call's own kind is checked before kAny, and the first fault that fires ends the loop, so
  // only one fault is used up per call.
  for (FaultCall kind : {call, FaultCall::kAny}) {
    Fault& fault = FaultOf(kind);
    uint32_t counted = kind == FaultCall::kAny ? any_number : number;
    // Counts only grow, so a fault with first 7 and times 3 fails calls 7, 8 and 9 of its kind,
    // and then stays spent until it is rearmed.
    if (fault.first == 0 || counted < fault.first || fault.remaining == 0) continue;
    if (fault.remaining != kAlways) --fault.remaining;
    ++failures_;
    FaultMode mode = fault.mode;
    // From here on, the check above makes every call return kCrash with kDeadError.
    if (fault.crash) dead_ = true;
    // Only a write can be cut short or damaged; any other call just fails
    // (or, in a crash, never happens).
    if (mode != FaultMode::kFail && mode != FaultMode::kCrash && call != FaultCall::kWrite) {
      mode = fault.crash ? FaultMode::kCrash : FaultMode::kFail;
    }
    *error = mode == FaultMode::kCorrupt ? 0 : fault.error;
    return mode;
  }
  // No fault fired: kFail with error 0 is the pass-through signal.
  return FaultMode::kFail;
}

SysError FaultEnv::NextError(FaultCall call) {
  SysError error = 0;
  // The mode is dropped; for kinds other than a write, Next only returns kFail or kCrash, and both
  // carry their error in *error.
  Next(call, &error);
  return error;
}

SysError FaultEnv::OpenFile(const std::string& path, platform::OpenMode mode,
                            std::unique_ptr<platform::FileHandle>* file) {
  // *file is reset first so that every failure leaves the caller with no handle.
  file->reset();
  if (SysError error = NextError(FaultCall::kOpen)) return error;
  std::unique_ptr<platform::FileHandle> base;
  SysError error = target()->OpenFile(path, mode, &base);
  // Only a handle that the base opened successfully is wrapped, so its later calls are also
  // subject to faults.
  if (error == 0) file->reset(new FaultFile(this, std::move(base)));
  return error;
}

uint32_t FaultEnv::GetFileAttributes(const std::string& path) {
  // This call has no error result, so an injected failure shows up as kInvalidAttributes.
  if (NextError(FaultCall::kGetAttributes)) return platform::kInvalidAttributes;
  return target()->GetFileAttributes(path);
}

SysError FaultEnv::SetFileAttributes(const std::string& path, uint32_t attributes) {
  if (SysError error = NextError(FaultCall::kSetAttributes)) return error;
  return target()->SetFileAttributes(path, attributes);
}

SysError FaultEnv::DeleteFile(const std::string& path) {
  if (SysError error = NextError(FaultCall::kDelete)) return error;
  return target()->DeleteFile(path);
}

SysError FaultEnv::CreateDirectory(const std::string& path) {
  if (SysError error = NextError(FaultCall::kCreateDirectory)) return error;
  return target()->CreateDirectory(path);
}

SysError FaultEnv::RemoveDirectory(const std::string& path) {
  if (SysError error = NextError(FaultCall::kRemoveDirectory)) return error;
  return target()->RemoveDirectory(path);
}

SysError FaultEnv::CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  if (SysError error = NextError(FaultCall::kCopy)) return error;
  return target()->CopyFile(from, to, fail_if_exists);
}

SysError FaultEnv::MoveFile(const std::string& from, const std::string& to, uint32_t flags) {
  if (SysError error = NextError(FaultCall::kMove)) return error;
  return target()->MoveFile(from, to, flags);
}

SysError FaultEnv::FindFiles(const std::string& pattern, std::vector<platform::FoundFile>* found) {
  // The list is cleared before the fault check, so an injected failure yields an empty list.
  found->clear();
  if (SysError error = NextError(FaultCall::kFindFiles)) return error;
  return target()->FindFiles(pattern, found);
}

uint32_t FaultEnv::TickCount() {
  // The first reading is 1037, the next 1074. Unsigned arithmetic wraps modulo 2^32.
  tick_ += kTickStep;
  return tick_;
}

// A fixed linear congruential sequence in 0 .. 32767.
int FaultEnv::Random() {
  // The state starts at 12345 and wraps modulo 2^32, so every FaultEnv yields the same sequence.
  random_state_ = random_state_ * 1103515245u + 12345u;
  // Takes the 15 bits 16 to 30, which bounds the result to 32767.
  return static_cast<int>((random_state_ >> 16) & 0x7FFF);
}

// Any value of 0 or more set by SetNow is used as is; a negative value defers to the base's clock.
int64_t FaultEnv::Now() { return now_ >= 0 ? now_ : target()->Now(); }

}  // namespace test_support
