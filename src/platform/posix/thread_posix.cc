// Threads and their meeting points on posix systems, with the C++ library:
// events and semaphores are a count under a mutex with a condition
// variable, threads are std::thread, and the processor count is the
// process's affinity set where the system has one.
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/thread.h"

namespace platform {
namespace {

// A count that waiters take from: an auto-reset event is one that never
// counts past 1.
struct Counter {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t count = 0;
  uint64_t ceiling;

  explicit Counter(uint64_t max) : ceiling(max) {}

  // Notifies under the lock: a waiter woken by the count may destroy the
  // object as soon as it has the lock back.
  void Add(uint32_t n) {
    std::lock_guard<std::mutex> lock(mutex);
    count = count + n > ceiling ? ceiling : count + n;
    changed.notify_all();
  }

  // Takes one, waiting up to `milliseconds` (kWaitForever: without limit).
  bool Take(uint32_t milliseconds) {
    std::unique_lock<std::mutex> lock(mutex);
    auto available = [this] { return count > 0; };
    if (milliseconds == kWaitForever) {
      changed.wait(lock, available);
    } else if (!changed.wait_for(lock, std::chrono::milliseconds(milliseconds), available)) {
      return false;
    }
    --count;
    return true;
  }
};

Counter* CounterOf(void* handle) { return static_cast<Counter*>(handle); }

}  // namespace

Event::Event() : handle_(new Counter(1)) {}

Event::~Event() { delete CounterOf(handle_); }

bool Event::Set() {
  CounterOf(handle_)->Add(1);
  return true;
}

WaitResult Event::Wait(uint32_t milliseconds) {
  return CounterOf(handle_)->Take(milliseconds) ? WaitResult::kSignalled : WaitResult::kTimedOut;
}

Semaphore::Semaphore() : handle_(new Counter(UINT64_MAX)) {}

Semaphore::~Semaphore() { delete CounterOf(handle_); }

bool Semaphore::Release(uint32_t count) {
  CounterOf(handle_)->Add(count);
  return true;
}

bool Semaphore::Acquire() { return CounterOf(handle_)->Take(kWaitForever); }

Mutex::Mutex() : handle_(new std::mutex) {}

Mutex::~Mutex() { delete static_cast<std::mutex*>(handle_); }

void Mutex::Lock() { static_cast<std::mutex*>(handle_)->lock(); }

void Mutex::Unlock() { static_cast<std::mutex*>(handle_)->unlock(); }

Thread::Thread() : handle_(nullptr) {}

Thread::~Thread() { Join(); }

bool Thread::Start(void (*procedure)(void*), void* argument) {
  if (handle_ != nullptr) return false;
  try {
    handle_ = new std::thread(procedure, argument);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool Thread::Join() {
  if (handle_ == nullptr) return true;
  std::thread* thread = static_cast<std::thread*>(handle_);
  thread->join();
  delete thread;
  handle_ = nullptr;
  return true;
}

bool StartThread(void (*procedure)(void*), void* argument) {
  try {
    std::thread(procedure, argument).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

uint32_t ProcessorCount() {
#if defined(CPU_COUNT)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<uint32_t>(CPU_COUNT(&set));
  }
#endif
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1;
}

void SleepFor(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
