// What the setup program asks of the system at start: its own path and
// command line, the system's version, and a named mutex that lets only one
// copy run at a time. Implemented for Windows only (win32/system_win32.cc);
// the portable logic works on the values, so the types are all it needs.
#ifndef PLATFORM_SYSTEM_H_
#define PLATFORM_SYSTEM_H_

#include <cstdint>
#include <string>

namespace platform {

// The platform ids the system reports.
constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWin9x = 1;
constexpr uint32_t kPlatformNt = 2;

// The system's version as GetVersionExA reports it.
struct OsVersion {
  bool known = false;  // false when the system did not answer
  uint32_t platform_id = 0;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
};

OsVersion QueryOsVersion();

// The full path of the running program's file.
std::string ProgramPath();

// The command line the program was started with, as the system keeps it
// (the program's own token first).
std::string CommandLineText();

// A mutex known to every process by its name, held from construction until
// destruction (or the process's end).
class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // True when another process already held a mutex of this name when this
  // one was made.
  bool AlreadyExisted() const { return already_existed_; }

 private:
  void* handle_;
  bool already_existed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SYSTEM_H_
