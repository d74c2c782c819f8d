// Sweeps a write operation through every fault the FaultEnv can give: for
// each mode below and each call N of the operation (counting calls of every
// kind), the files are put back as they were, the fault is armed at call N,
// the operation runs (a TFileError counts as a failure), the Env is brought
// back to life, leftovers of a dead run are swept away, and a check looks at
// the files afresh, as the next run of a program would.
#ifndef ARCHIVE_FAULT_SWEEP_H_
#define ARCHIVE_FAULT_SWEEP_H_

#include <cstdint>
#include <functional>
#include <string>

#include "support/fault_env.h"

namespace archive {

enum class SweepMode {
  kFailOnce,       // call N fails once (a retried call then succeeds)
  kFailForGood,    // call N and every later call fail
  kDiskFull,       // call N and every later call fail with a full disk
  kShortOnce,      // a write at N passes half its bytes and fails once
  kShortDiskFull,  // a write at N passes half, then the disk is full for good
  kCorruptWrite,   // a write at N changes a byte and reports success
  kCrash,          // the process dies at call N
  kCrashMidWrite,  // the process dies in the middle of a write at N
};

const char* SweepModeName(SweepMode mode);

struct SweepOutcome {
  bool succeeded;  // the operation returned true without an exception
  SweepMode mode;
  uint32_t call;      // N
  std::string trace;  // mode and N, for failure messages
};

// Runs the sweep. `restore` puts the files back; `operation` returns its
// success; `check` judges the files after each run. `folder` is swept of
// the new files a dead run leaves ("~dx*.tmp"). Returns the number of calls
// the operation makes without faults.
uint32_t SweepFaults(test_support::FaultEnv* env, const std::string& folder,
                     const std::function<void()>& restore, const std::function<bool()>& operation,
                     const std::function<void(const SweepOutcome&)>& check);

// The new files a dead run left in `folder`.
std::vector<std::string> Leftovers(platform::Env* env, const std::string& folder);

}  // namespace archive

#endif  // ARCHIVE_FAULT_SWEEP_H_
