// Open Windows files behind the FileHandle contract, shared by the Envs that
// open them by an ANSI name (env_win32.cc) and by a UTF-8 one
// (native_text_win32.cc): reads, writes, 32-bit seeks, sizes, DOS times,
// flushing and link counts on a file handle.
#ifndef PLATFORM_WIN32_WIN32_FILE_H_
#define PLATFORM_WIN32_WIN32_FILE_H_

#include <memory>

#include "platform/env.h"
#include "platform/win32/windows_api.h"

namespace platform {

// CreateFile's flags for every open: a normal file read at random places.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS;

// CreateFile's access and disposition for an OpenMode; the share mode is
// always FILE_SHARE_READ.
struct Win32OpenArgs {
  DWORD access;
  DWORD disposition;
};
Win32OpenArgs OpenArgsFor(OpenMode mode);

// Takes ownership of an open `handle`.
std::unique_ptr<FileHandle> NewWin32File(HANDLE handle);

// GetLastError as a SysError.
SysError LastError();

}  // namespace platform

#endif  // PLATFORM_WIN32_WIN32_FILE_H_
