// Threads and events: what the please-wait window needs to run its dialog on
// a thread of its own and to meet the user-interface thread. Implemented for
// Windows only (win32/thread_win32.cc).
#ifndef PLATFORM_THREAD_H_
#define PLATFORM_THREAD_H_

#include <cstdint>

namespace platform {

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

enum class WaitResult { kSignalled, kTimedOut, kFailed };

// An unnamed auto-reset event, not signalled at first: a successful Wait
// consumes the signal. Destroying it closes it.
class Event {
 public:
  Event();
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // False when the system could not create the event; nothing else works then.
  bool valid() const { return handle_ != nullptr; }
  bool Set();
  // Waits up to `milliseconds` (kWaitForever: without limit) for the signal.
  WaitResult Wait(uint32_t milliseconds);

 private:
  void* handle_;
};

// Starts a detached thread through the C runtime that runs
// `procedure(argument)`. Returns false when no thread could be started.
bool StartThread(void (*procedure)(void*), void* argument);

// Suspends the calling thread for `milliseconds`.
void SleepFor(uint32_t milliseconds);

}  // namespace platform

#endif  // PLATFORM_THREAD_H_
