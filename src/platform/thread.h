// Threads and their meeting points: what the please-wait window needs to run
// its dialog on a thread of its own, and what the archive needs to decode
// blocks on a few worker threads inside one call.
//
// Everything here exists on Windows 2000 and XP: threads started through the
// C runtime, critical sections, semaphores and auto-reset events; nothing
// needs condition variables or slim locks. win32/thread_win32.cc implements
// it with the Windows API, posix/thread_posix.cc with the C++ library.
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

// A counting semaphore that starts at 0. Destroying it closes it; no thread
// may be waiting then.
class Semaphore {
 public:
  Semaphore();
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // False when the system could not create the semaphore.
  bool valid() const { return handle_ != nullptr; }
  // Adds `count` (at least 1) to the semaphore, waking as many waiters.
  bool Release(uint32_t count);
  // Waits without limit until the count is above 0 and takes one.
  bool Acquire();

 private:
  void* handle_;
};

// A lock for threads of one process. Not recursive: the thread that holds
// it must not lock it again.
class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  void Unlock();

 private:
  void* handle_;
};

// Holds a Mutex for its own lifetime.
class MutexLock {
 public:
  explicit MutexLock(Mutex* mutex) : mutex_(mutex) { mutex_->Lock(); }
  ~MutexLock() { mutex_->Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex* mutex_;
};

// A thread that its owner waits for: Start runs `procedure(argument)` on a
// new thread (through the C runtime), Join waits until it has returned. The
// destructor joins a thread still running, so none outlives its owner.
class Thread {
 public:
  Thread();
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // False when no thread could be started (or one was started already).
  bool Start(void (*procedure)(void*), void* argument);
  // Waits for the thread to end; true at once when none was started.
  bool Join();
  bool Running() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

// Starts a detached thread through the C runtime that runs
// `procedure(argument)`. Returns false when no thread could be started.
bool StartThread(void (*procedure)(void*), void* argument);

// The number of processors this process may run on (at least 1).
uint32_t ProcessorCount();

// Suspends the calling thread for `milliseconds`.
void SleepFor(uint32_t milliseconds);

}  // namespace platform

#endif  // PLATFORM_THREAD_H_
