// The fault sweep of write operations.
#include "archive/fault_sweep.h"

#include <vector>

#include "archive/file.h"

namespace archive {
namespace {

using test_support::FaultCall;
using test_support::FaultEnv;
using test_support::FaultMode;

// The fault kinds that SweepFaults tries in turn, each at every call index of the clean run.
constexpr SweepMode kModes[] = {
    SweepMode::kFailOnce,  SweepMode::kFailForGood,   SweepMode::kDiskFull,
    SweepMode::kShortOnce, SweepMode::kShortDiskFull, SweepMode::kCorruptWrite,
    SweepMode::kCrash,     SweepMode::kCrashMidWrite,
};

// Arms one fault at the n-th platform call of any kind. The "once" modes fail a single call, while
// kFailForGood and kShortDiskFull fail every call from n on. kCorruptWrite passes error 0 with
// kCorrupt, and kCrashMidWrite passes true to CrashAt.
void Arm(FaultEnv* env, SweepMode mode, uint32_t n) {
  const platform::SysError kBroken = platform::kErrorGenFailure;
  const platform::SysError kFull = platform::kErrorDiskFull;
  switch (mode) {
    case SweepMode::kFailOnce:
      return env->Fail(FaultCall::kAny, n, kBroken, 1);
    case SweepMode::kFailForGood:
      return env->Fail(FaultCall::kAny, n, kBroken, FaultEnv::kAlways);
    case SweepMode::kShortOnce:
      return env->Fail(FaultCall::kAny, n, kBroken, 1, FaultMode::kShort);
    case SweepMode::kShortDiskFull:
      return env->Fail(FaultCall::kAny, n, kFull, FaultEnv::kAlways, FaultMode::kShort);
    case SweepMode::kCorruptWrite:
      return env->Fail(FaultCall::kAny, n, 0, 1, FaultMode::kCorrupt);
    case SweepMode::kCrash:
      return env->CrashAt(FaultCall::kAny, n);
    case SweepMode::kCrashMidWrite:
      return env->CrashAt(FaultCall::kAny, n, true);
  }
}

// A thrown TFileError counts as failure, the same as a false result; other exceptions pass
// through.
bool Run(const std::function<bool()>& operation) {
  try {
    return operation();
  } catch (const TFileError&) {
    return false;
  }
}

}  // namespace

const char* SweepModeName(SweepMode mode) {
  switch (mode) {
    case SweepMode::kFailOnce:
      return "fail once";
    case SweepMode::kFailForGood:
      return "fail for good";
    case SweepMode::kShortOnce:
      return "short write once";
    case SweepMode::kShortDiskFull:
      return "short write, disk full";
    case SweepMode::kCorruptWrite:
      return "corrupt write";
    case SweepMode::kCrash:
      return "crash";
    case SweepMode::kCrashMidWrite:
      return "crash in a write";
  }
  return "?";
}

// Returns the names, without the folder, of files in `folder` that match ~dx*.tmp.
std::vector<std::string> Leftovers(platform::Env* env, const std::string& folder) {
  std::vector<platform::FoundFile> found;
  std::vector<std::string> names;
  env->FindFiles(folder + "\\~dx*.tmp", &found);
  for (const platform::FoundFile& file : found) names.push_back(file.name);
  return names;
}

// A first run with no fault counts the platform calls the operation makes, and each index from 1
// to that count is then a fault point for every mode. `restore` runs before each attempt. Faults
// are cleared and leftover temporary files deleted before `check`.
uint32_t SweepFaults(FaultEnv* env, const std::string& folder, const std::function<void()>& restore,
                     const std::function<bool()>& operation,
                     const std::function<void(const SweepOutcome&)>& check) {
  env->ClearFaults();
  restore();
  uint32_t before = env->Calls(FaultCall::kAny);
  bool clean = Run(operation);
  uint32_t calls = env->Calls(FaultCall::kAny) - before;
  // The clean run is reported with kFailOnce at call 0 and the label "no fault".
  check({clean, SweepMode::kFailOnce, 0, "no fault"});
  for (SweepMode mode : kModes) {
    for (uint32_t n = 1; n <= calls; ++n) {
      restore();
      uint32_t failures = env->Failures();
      Arm(env, mode, n);
      bool succeeded = Run(operation);
      // The fault counts as hit only if the failure counter moved during this run.
      bool hit = env->Failures() != failures;
      env->ClearFaults();
      for (const std::string& name : Leftovers(env, folder)) env->DeleteFile(folder + "\\" + name);
      // A run that ended before call N saw no fault: it is the clean run.
      if (!hit) continue;
      check(
          {succeeded, mode, n, std::string(SweepModeName(mode)) + " at call " + std::to_string(n)});
    }
  }
  return calls;
}

}  // namespace archive
