// A test Env that wraps another one and fails chosen calls: the Nth read,
// write, seek, open, close, delete, copy, rename, folder creation or
// removal, attribute read or change, from the moment the fault is armed, once, a
// number of times in a row, or for good, with a chosen system error. Its tick
// counter is fake and advances quickly on every reading, so the file layer's
// busy-wait pauses between retries cost no real time, and its random numbers
// are a fixed sequence. Its clock can be fixed too.
#ifndef SUPPORT_FAULT_ENV_H_
#define SUPPORT_FAULT_ENV_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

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
  kDelete,
  kCopy,
  kMove,
  kCreateDirectory,
  kRemoveDirectory,
  kSetAttributes,
  kGetAttributes,  // a failing read reports kInvalidAttributes
  kCount           // number of kinds, not a call
};

class FaultEnv : public platform::EnvWrapper {
 public:
  // Failing every time from the chosen call on.
  static constexpr uint32_t kAlways = 0xFFFFFFFFu;
  // Milliseconds the fake tick counter advances on each reading.
  static constexpr uint32_t kTickStep = 37;

  // `base` is not owned and must outlive this object.
  explicit FaultEnv(platform::Env* base = platform::Env::Default());

  // Makes the `nth` call of kind `call` counted from now (1 = the next one)
  // and the `times` - 1 calls of that kind after it fail with `error`.
  // Replaces an earlier fault of that kind.
  void Fail(FaultCall call, uint32_t nth, platform::SysError error, uint32_t times = 1);
  // Removes every armed fault.
  void ClearFaults();
  // Calls of kind `call` made so far (failed ones included).
  uint32_t Calls(FaultCall call) const;
  // Calls of any kind that were made to fail so far.
  uint32_t Failures() const { return failures_; }
  // Makes Now() return `now` from here on, for byte-exact files.
  void SetNow(int64_t now) { now_ = now; }

  // The hook of FaultFile: the error to report for the next call of `call`,
  // or 0 to let it through. Counts the call.
  platform::SysError Next(FaultCall call);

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
  uint32_t TickCount() override;
  int Random() override;
  int64_t Now() override;

 private:
  struct Fault {
    uint32_t first = 0;      // call number of the first failure; 0 = none
    uint32_t remaining = 0;  // failures still to give
    platform::SysError error = 0;
  };
  static constexpr size_t kKinds = static_cast<size_t>(FaultCall::kCount);

  std::array<uint32_t, kKinds> calls_{};
  std::array<Fault, kKinds> faults_{};
  uint32_t failures_ = 0;
  uint32_t tick_ = 1000;
  uint32_t random_state_ = 12345;
  int64_t now_ = -1;  // the base's clock while negative
};

}  // namespace test_support

#endif  // SUPPORT_FAULT_ENV_H_
