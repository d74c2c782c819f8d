// Threads and their meeting points on Windows, with calls Windows 2000 and
// XP have: unnamed auto-reset events and semaphores, critical sections,
// threads started through the C runtime (_beginthreadex, so that the runtime
// is set up for the new thread) and waited for on their handles, the
// process's affinity mask, and Sleep.
#include <process.h>

#include "platform/thread.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

struct ThreadStart {
  void (*procedure)(void*);
  void* argument;
};

unsigned __stdcall RunThread(void* start_pointer) {
  ThreadStart start = *static_cast<ThreadStart*>(start_pointer);
  delete static_cast<ThreadStart*>(start_pointer);
  start.procedure(start.argument);
  return 0;
}

// A started thread's handle, or null.
HANDLE BeginThread(void (*procedure)(void*), void* argument) {
  ThreadStart* start = new ThreadStart{procedure, argument};
  uintptr_t thread = _beginthreadex(nullptr, 0, RunThread, start, 0, nullptr);
  if (thread == 0) {
    delete start;
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(thread);
}

WaitResult WaitFor(HANDLE handle, uint32_t milliseconds) {
  switch (WaitForSingleObject(handle, milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::kSignalled;
    case WAIT_TIMEOUT:
      return WaitResult::kTimedOut;
    default:
      return WaitResult::kFailed;
  }
}

// Most a semaphore may count: more than any number of waiters.
constexpr LONG kSemaphoreMaximum = 0x7FFFFFFF;

}  // namespace

Event::Event() : handle_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Event::~Event() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool Event::Set() { return handle_ != nullptr && SetEvent(handle_); }

WaitResult Event::Wait(uint32_t milliseconds) {
  if (handle_ == nullptr) return WaitResult::kFailed;
  return WaitFor(handle_, milliseconds);
}

Semaphore::Semaphore() : handle_(CreateSemaphoreA(nullptr, 0, kSemaphoreMaximum, nullptr)) {}

Semaphore::~Semaphore() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool Semaphore::Release(uint32_t count) {
  return handle_ != nullptr && ReleaseSemaphore(handle_, static_cast<LONG>(count), nullptr);
}

bool Semaphore::Acquire() {
  return handle_ != nullptr && WaitFor(handle_, INFINITE) == WaitResult::kSignalled;
}

Mutex::Mutex() : handle_(new CRITICAL_SECTION) {
  InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(handle_));
}

Mutex::~Mutex() {
  DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(handle_));
  delete static_cast<CRITICAL_SECTION*>(handle_);
}

void Mutex::Lock() { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(handle_)); }

void Mutex::Unlock() { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(handle_)); }

Thread::Thread() : handle_(nullptr) {}

Thread::~Thread() { Join(); }

bool Thread::Start(void (*procedure)(void*), void* argument) {
  if (handle_ != nullptr) return false;
  handle_ = BeginThread(procedure, argument);
  return handle_ != nullptr;
}

bool Thread::Join() {
  if (handle_ == nullptr) return true;
  bool ended = WaitFor(handle_, INFINITE) == WaitResult::kSignalled;
  CloseHandle(handle_);
  handle_ = nullptr;
  return ended;
}

bool StartThread(void (*procedure)(void*), void* argument) {
  HANDLE thread = BeginThread(procedure, argument);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

uint32_t ProcessorCount() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  uint32_t count = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) {
    for (; process_mask != 0; process_mask &= process_mask - 1) ++count;
  }
  return count > 0 ? count : 1;
}

void SleepFor(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace platform
