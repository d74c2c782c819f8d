// Starting other programs: the uninstaller's clean-up batch and the
// installed administrator program. A program is always named by its full
// path (the application name), so a program of the same name planted in the
// current folder or on the search path is never run instead; the command
// line is handed to it as it stands. Processes::Default() is the real
// system; tests give a fake that records what would have been started.
#ifndef PLATFORM_PROCESS_H_
#define PLATFORM_PROCESS_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sys_error.h"

namespace platform {

struct ProcessStart {
  // Full path of the program file to run.
  std::string application;
  // The whole command line the program receives, its own path (quoted as
  // the caller wishes) included.
  std::string command_line;
  // The new process's current folder; empty: the caller's.
  std::string current_folder;
  // The main thread waits until Process::Resume.
  bool suspended = false;
  // A console program gets no console window.
  bool no_window = false;
};

// A started process. Destroying the object closes the handles only: the
// process runs on.
class Process {
 public:
  virtual ~Process() = default;
  // Lets a process started suspended run.
  virtual SysError Resume() = 0;
  // Waits up to `milliseconds` for the process to end. kErrorSuccess with
  // its exit code once it has ended; kErrorTimeout while it still runs.
  virtual SysError Wait(uint32_t milliseconds, uint32_t* exit_code) = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;

  // The real system (on posix, where the programs this system starts do not
  // exist, every start fails with kErrorNotSupported). Owned by the
  // platform layer, never deleted.
  static Processes* Default();

  // Starts a process with no inherited handles and the caller's
  // environment. On success `*process` holds it.
  virtual SysError Start(const ProcessStart& start, std::unique_ptr<Process>* process) = 0;
};

}  // namespace platform

#endif  // PLATFORM_PROCESS_H_
