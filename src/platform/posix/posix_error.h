// Translation of posix paths and errno values into the platform contract:
// "\" separators become "/", and errno becomes a Windows system error number
// (see sys_error.h), including the Windows split between a missing file and
// a missing folder on the way to it.
#ifndef PLATFORM_POSIX_POSIX_ERROR_H_
#define PLATFORM_POSIX_POSIX_ERROR_H_

#include <string>

#include "platform/sys_error.h"

namespace platform {

// `path` with every "\" replaced by "/".
std::string ToPosixPath(const std::string& path);

// The Windows system error number for `error` (an errno value).
SysError FromErrno(int error);

// As FromErrno, but ENOENT becomes kErrorFileNotFound when the folder that
// should hold `posix_path` exists and kErrorPathNotFound when it does not.
SysError FromErrnoForPath(int error, const std::string& posix_path);

}  // namespace platform

#endif  // PLATFORM_POSIX_POSIX_ERROR_H_
