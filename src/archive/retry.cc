// The retry policy of the archive file layer.
#include "archive/retry.h"

namespace archive {

uint32_t RetryPolicy::PauseLength(platform::Env* env) {
  uint32_t product = env->TickCount() * static_cast<uint32_t>(env->Random());
  // The product wraps modulo 2^32 and may be negative as a signed value, where C++ remainder keeps
  // the sign: 0x80000001 becomes -2147483647, whose remainder is -147, so no pause.
  int32_t length = static_cast<int32_t>(product) % kPauseModulus;
  return length > 0 ? static_cast<uint32_t>(length) : 0;
}

void RetryPolicy::Pause(platform::Env* env) {
  uint32_t length = PauseLength(env);
  if (length == 0) return;
  uint32_t end = env->TickCount() + length;
  while (env->TickCount() < end) {
  }
}

platform::SysError RetryPolicy::Run(platform::Env* env,
                                    const std::function<platform::SysError()>& call,
                                    const std::function<bool(platform::SysError)>& give_up) {
  platform::SysError error = 0;
  for (int attempt = 1;; ++attempt) {
    error = call();
    // The last attempt returns without a pause, and a null give_up never stops early.
    if (error == 0 || attempt == kAttempts || (give_up && give_up(error))) return error;
    Pause(env);
  }
}

}  // namespace archive
