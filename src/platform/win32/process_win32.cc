// Processes on Windows: CreateProcessA with the application name given, so
// the system never searches for the program, and a private copy of the
// command line, which CreateProcessA may write to.
#include <vector>

#include "platform/process.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Owns the process and thread handles that CreateProcessA returns and closes both on destruction.
// The child process itself keeps running.
class Win32Process : public Process {
 public:
  explicit Win32Process(const PROCESS_INFORMATION& info) : info_(info) {}
  ~Win32Process() override {
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }

  SysError Resume() override {
    // ResumeThread returns the previous suspend count, or (DWORD)-1 on failure. A count of 1 means
    // the thread runs now.
    return ResumeThread(info_.hThread) != static_cast<DWORD>(-1)
               ? kErrorSuccess
               : static_cast<SysError>(GetLastError());
  }

  SysError Wait(uint32_t milliseconds, uint32_t* exit_code) override {
    // A wait of 0 only polls, and INFINITE waits for good. `exit_code` is written only when the
    // process has ended.
    DWORD waited = WaitForSingleObject(info_.hProcess, milliseconds);
    if (waited == WAIT_TIMEOUT) return kErrorTimeout;
    if (waited != WAIT_OBJECT_0) return static_cast<SysError>(GetLastError());
    DWORD code = 0;
    if (!GetExitCodeProcess(info_.hProcess, &code)) return static_cast<SysError>(GetLastError());
    *exit_code = code;
    return kErrorSuccess;
  }

 private:
  PROCESS_INFORMATION info_;
};

class Win32Processes : public Processes {
 public:
  SysError Start(const ProcessStart& start, std::unique_ptr<Process>* process) override {
    process->reset();
    // A writable, null-terminated copy of the command line, because CreateProcessA may change the
    // buffer it is given.
    std::vector<char> command_line(start.command_line.begin(), start.command_line.end());
    command_line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    DWORD flags =
        (start.suspended ? CREATE_SUSPENDED : 0) | (start.no_window ? CREATE_NO_WINDOW : 0);
    // An empty folder becomes null, so the child starts in the caller's current folder.
    const char* folder = start.current_folder.empty() ? nullptr : start.current_folder.c_str();
    // No handles are inherited, and a null environment gives the child a copy of the caller's.
    if (!CreateProcessA(start.application.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        flags, nullptr, folder, &startup, &info)) {
      return static_cast<SysError>(GetLastError());
    }
    process->reset(new Win32Process(info));
    return kErrorSuccess;
  }
};

}  // namespace

Processes* Processes::Default() {
  // Created once and never deleted.
  static Processes* processes = new Win32Processes;
  return processes;
}

}  // namespace platform
