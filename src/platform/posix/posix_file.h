// An open posix file behind the FileHandle contract: 32-bit positions, short
// reads at end of file, DOS date/time in local time, Windows error numbers.
#ifndef PLATFORM_POSIX_POSIX_FILE_H_
#define PLATFORM_POSIX_POSIX_FILE_H_

#include <memory>
#include <string>

#include "platform/env.h"

namespace platform {

// Opens `path` (already in posix form) the way `mode` says. Sharing follows
// the Windows rule of this program (shared reading, exclusive writing) through
// advisory flock locks: read-only opens take a shared lock, the others an
// exclusive one, and a conflicting lock fails with kErrorSharingViolation.
// Only processes that use flock themselves are held off.
SysError OpenPosixFile(const std::string& path, OpenMode mode, std::unique_ptr<FileHandle>* file);

// Packs a local broken-down time as DOS date (high 16 bits) and time (low);
// false for years outside 1980..2107.
bool PackDosTime(int year, int month, int day, int hour, int minute, int second,
                 uint32_t* dos_time);

}  // namespace platform

#endif  // PLATFORM_POSIX_POSIX_FILE_H_
