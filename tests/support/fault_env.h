// A test Env that wraps another one and fails chosen calls: the Nth read,
// write, seek, open, close, delete, folder creation, attribute call, rename,
// ... (or the Nth call of any kind) from the moment the fault is armed, once,
// a number of times in a row, or for good, with a chosen system error. A
// write can instead be made short (half its bytes reach the file before it
// fails) or silently wrong (one byte changed, success reported). And the
// process can be made to "die" at call N: that call and every one after it
// do nothing and fail, as if the power went; a test then revives the Env and
// opens the files afresh, as the next run of the program would.
//
// Its tick counter is fake and advances quickly on every reading, so the
// file layer's busy-wait pauses between retries cost no real time, and its
// random numbers are a fixed sequence. Its clock can be fixed too.
#ifndef SUPPORT_FAULT_ENV_H_
#define SUPPORT_FAULT_ENV_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/env_wrapper.h"

namespace test_support {

enum class FaultCall {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kGetSize,
  kGetDosTime,
  kSetDosTime,
  kClose,
  kSync,
  kLinkCount,
  kGetAttributes,  // a failing read reports kInvalidAttributes
  kSetAttributes,
  kDelete,
  kCreateDirectory,
  kRemoveDirectory,
  kCopy,
  kMove,
  kFindFiles,
  kCount,  // number of kinds, not a call
  kAny,    // for arming: the Nth call of any kind
};

// What an armed fault does to its call.
enum class FaultMode {
  kFail,     // nothing is done; the call fails
  kShort,    // a write passes half its bytes, then fails (other calls: kFail)
  kCorrupt,  // a write changes its first byte and reports success
  kCrash,    // nothing is done and the process dies: every later call fails too
};

class FaultEnv : public platform::EnvWrapper {
 public:
  // Failing every time from the chosen call on.
  static constexpr uint32_t kAlways = 0xFFFFFFFFu;
  // Milliseconds the fake tick counter advances on each reading.
  static constexpr uint32_t kTickStep = 37;
  // The error every call reports once the process has died.
  static constexpr platform::SysError kDeadError = platform::kErrorGenFailure;

  // `base` is not owned and must outlive this object.
  explicit FaultEnv(platform::Env* base = platform::Env::Default());

  // Makes the `nth` call of kind `call` counted from now (1 = the next one)
  // and the `times` - 1 calls of that kind after it fail with `error`.
  // Replaces an earlier fault of that kind.
  void Fail(FaultCall call, uint32_t nth, platform::SysError error, uint32_t times = 1,
            FaultMode mode = FaultMode::kFail);
  // The `nth` call of kind `call` from now kills the process; with a write
  // of kShort, half of it reaches the file first.
  void CrashAt(FaultCall call, uint32_t nth, bool partial_write = false);
  // Removes every armed fault and brings a dead process back.
  void ClearFaults();
  bool Dead() const { return dead_; }
  // Calls of kind `call` made so far (failed ones included).
  uint32_t Calls(FaultCall call) const;
  // Calls of any kind that were made to fail (or were damaged) so far.
  uint32_t Failures() const { return failures_; }
  // Makes Now() return `now` from here on, for byte-exact files.
  void SetNow(int64_t now) { now_ = now; }

  // The hook of FaultFile and of the Env calls below: what to do with the
  // next call of `call`; counts it. *error is set for every mode but a
  // pass-through (kFail with error 0) and kCorrupt.
  FaultMode Next(FaultCall call, platform::SysError* error);
  // Next for calls that either pass or fail: the error, or 0.
  platform::SysError NextError(FaultCall call);

  platform::SysError OpenFile(const std::string& path, platform::OpenMode mode,
                              std::unique_ptr<platform::FileHandle>* file) override;
  uint32_t GetFileAttributes(const std::string& path) override;
  platform::SysError SetFileAttributes(const std::string& path, uint32_t attributes) override;
  platform::SysError DeleteFile(const std::string& path) override;
  platform::SysError CreateDirectory(const std::string& path) override;
  platform::SysError RemoveDirectory(const std::string& path) override;
  platform::SysError CopyFile(const std::string& from, const std::string& to,
                              bool fail_if_exists) override;
  platform::SysError MoveFile(const std::string& from, const std::string& to,
                              uint32_t flags) override;
  platform::SysError FindFiles(const std::string& pattern,
                               std::vector<platform::FoundFile>* found) override;
  uint32_t TickCount() override;
  int Random() override;
  int64_t Now() override;

 private:
  struct Fault {
    uint32_t first = 0;      // call number of the first failure; 0 = none
    uint32_t remaining = 0;  // failures still to give
    platform::SysError error = 0;
    FaultMode mode = FaultMode::kFail;
    bool crash = false;  // the process dies at this call
  };
  static constexpr size_t kKinds = static_cast<size_t>(FaultCall::kCount);

  // The armed fault of `call` (kAny included) and the calls counted for it.
  Fault& FaultOf(FaultCall call);
  uint32_t& CountOf(FaultCall call);

  std::array<uint32_t, kKinds + 1> calls_{};  // the last one counts every call
  std::array<Fault, kKinds + 1> faults_{};
  uint32_t failures_ = 0;
  bool dead_ = false;
  uint32_t tick_ = 1000;
  uint32_t random_state_ = 12345;
  int64_t now_ = -1;  // the base's clock while negative
};

}  // namespace test_support

#endif  // SUPPORT_FAULT_ENV_H_
