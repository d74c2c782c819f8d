// The retry policy of the archive file layer, in one place: a failing system
// call is attempted up to ten times, with a pause before each new attempt of
// (tick count x pseudo-random value) modulo 500 milliseconds, computed in
// signed 32-bit arithmetic (a negative remainder means no pause), spent as a
// busy wait on the tick counter.
#ifndef ARCHIVE_RETRY_H_
#define ARCHIVE_RETRY_H_

#include <cstdint>
#include <functional>

#include "platform/env.h"

namespace archive {

struct RetryPolicy {
  static constexpr int kAttempts = 10;
  static constexpr int32_t kPauseModulus = 500;

  // The pause before the next attempt, in milliseconds (0 .. 499).
  static uint32_t PauseLength(platform::Env* env);
  // Busy-waits for PauseLength on the env's tick counter.
  static void Pause(platform::Env* env);
  // Runs `call` until it returns 0, `give_up(error)` says to stop, or
  // kAttempts attempts have failed; returns the last result.
  static platform::SysError Run(platform::Env* env, const std::function<platform::SysError()>& call,
                                const std::function<bool(platform::SysError)>& give_up = nullptr);
};

}  // namespace archive

#endif  // ARCHIVE_RETRY_H_
