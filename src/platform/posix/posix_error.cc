// errno to Windows system error numbers, and path separator mapping.
#include "platform/posix/posix_error.h"

#include <sys/stat.h>

#include <cerrno>

namespace platform {

// Copies the path and rewrites each backslash in place, while every other character passes
// through. For example, "a\b/c" becomes "a/b/c", and an empty path stays empty.
std::string ToPosixPath(const std::string& path) {
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

// Several errno values fold into one number: EMFILE with ENFILE; EACCES, EPERM and EISDIR; and
// ENOSPC, EDQUOT and EFBIG. Any value not listed becomes kErrorGenFailure.
SysError FromErrno(int error) {
  switch (error) {
    case 0:
      return kErrorSuccess;
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EROFS:
      return kErrorWriteProtect;
    case EWOULDBLOCK:
      return kErrorSharingViolation;
    case EEXIST:
      return kErrorAlreadyExists;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    default:
      return kErrorGenFailure;
  }
}

SysError FromErrnoForPath(int error, const std::string& posix_path) {
  if (error != ENOENT) return FromErrno(error);
  std::string::size_type slash = posix_path.find_last_of('/');
  // The folder keeps its trailing slash, so "/data/x.txt" checks "/data/", "/x" checks "/", and a
  // bare "x.txt" checks the current folder ".".
  std::string folder = slash == std::string::npos ? "." : posix_path.substr(0, slash + 1);
  struct stat info;
  // Only an existing directory counts as the folder. A name that is a regular file, or any stat
  // failure, gives kErrorPathNotFound.
  if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return kErrorFileNotFound;
  return kErrorPathNotFound;
}

}  // namespace platform
