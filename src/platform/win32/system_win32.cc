// The program's path and command line, the system's version and named
// mutexes on Windows.
#include "platform/system.h"
#include "platform/win32/windows_api.h"

namespace platform {

OsVersion QueryOsVersion() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;  // 148 bytes
  OsVersion version;
  if (!GetVersionExA(&info)) return version;
  version.known = true;
  version.platform_id = info.dwPlatformId;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  return version;
}

std::string ProgramPath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

std::string CommandLineText() { return GetCommandLineA(); }

NamedMutex::NamedMutex(const std::string& name)
    : handle_(CreateMutexA(nullptr, FALSE, name.c_str())) {
  already_existed_ = GetLastError() == ERROR_ALREADY_EXISTS;
}

NamedMutex::~NamedMutex() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

}  // namespace platform
