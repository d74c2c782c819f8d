// Whole-file operations of the posix Env: copying a file with its
// permissions and modification time, renaming, and listing a folder through
// a Windows-style wildcard pattern. Paths are already in posix form; results
// follow the Env contract (Windows error numbers).
#ifndef PLATFORM_POSIX_POSIX_FILE_OPS_H_
#define PLATFORM_POSIX_POSIX_FILE_OPS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace platform {

SysError CopyPosixFile(const std::string& from, const std::string& to, bool fail_if_exists);
SysError MovePosixFile(const std::string& from, const std::string& to, uint32_t flags);
SysError FindPosixFiles(const std::string& pattern, std::vector<FoundFile>* found);

// The attribute word of a file's stat information.
uint32_t PosixAttributes(mode_t mode);

// The attribute word of `posix_path` as Env::GetFileAttributes reports it: a
// symbolic link has the attributes of what it leads to (normal when that is
// missing) and kAttributeReparsePoint; kInvalidAttributes when the name
// does not exist.
uint32_t PosixPathAttributes(const std::string& posix_path);

}  // namespace platform

#endif  // PLATFORM_POSIX_POSIX_FILE_OPS_H_
