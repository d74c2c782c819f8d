// Events and threads on Windows: unnamed auto-reset events, detached threads
// started through the C runtime (_beginthreadex, so that the runtime is set up
// for the new thread), and Sleep.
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

}  // namespace

Event::Event() : handle_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Event::~Event() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

bool Event::Set() { return handle_ != nullptr && SetEvent(handle_); }

WaitResult Event::Wait(uint32_t milliseconds) {
  if (handle_ == nullptr) return WaitResult::kFailed;
  switch (WaitForSingleObject(handle_, milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::kSignalled;
    case WAIT_TIMEOUT:
      return WaitResult::kTimedOut;
    default:
      return WaitResult::kFailed;
  }
}

bool StartThread(void (*procedure)(void*), void* argument) {
  ThreadStart* start = new ThreadStart{procedure, argument};
  uintptr_t thread = _beginthreadex(nullptr, 0, RunThread, start, 0, nullptr);
  if (thread == 0) {
    delete start;
    return false;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

void SleepFor(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace platform
