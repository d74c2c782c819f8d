// The one door between the program's logic and the operating system.
//
// Every layer above platform/ reaches files, clocks and the rest of the system
// only through an Env. platform/win32 implements it with the Windows API (the
// shipped program), platform/posix with POSIX calls (native tests, tools and
// fuzzers), and tests wrap it to inject faults. System failures come back as
// Windows system error numbers (SysError, 0 for success) on every platform, so
// the logic above handles one set of codes; see sys_error.h.
//
// Paths are 8-bit texts in the system's ANSI code page with "\" as separator;
// the posix implementation also accepts "/" and maps "\" to "/".
#ifndef PLATFORM_ENV_H_
#define PLATFORM_ENV_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys_error.h"

namespace platform {

// File attribute word, as the system stores it.
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;
constexpr uint32_t kAttributeReadOnly = 0x01u;
constexpr uint32_t kAttributeHidden = 0x02u;
constexpr uint32_t kAttributeDirectory = 0x10u;
constexpr uint32_t kAttributeNormal = 0x80u;
// A symbolic link or junction: the name leads elsewhere. The other bits are
// those of what it leads to (directory, read-only).
constexpr uint32_t kAttributeReparsePoint = 0x400u;

// How a file is opened. Every mode shares reading with other processes and
// refuses them writing while the file is open.
enum class OpenMode {
  kReadOnly,      // existing file, read access
  kReadWrite,     // existing file, read and write access
  kCreateAlways,  // create or truncate, read and write access
  kCreateNew,     // create a file that must not exist yet (kErrorFileExists)
  kOpenAlways,    // open, or create when missing, without truncating
};

// Flags of Env::MoveFile.
constexpr uint32_t kMoveReplaceExisting = 0x1u;
// Leaves the move to the next start of the system; with an empty target the
// source is deleted then.
constexpr uint32_t kMoveDelayUntilReboot = 0x4u;

// Whether an attribute word names an existing file (not a folder), or an
// existing folder.
inline bool IsFileAttributes(uint32_t attributes) {
  return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) == 0;
}
inline bool IsFolderAttributes(uint32_t attributes) {
  return attributes != kInvalidAttributes && (attributes & kAttributeDirectory) != 0;
}

// One entry that Env::FindFiles found.
struct FoundFile {
  std::string name;  // the file name alone, without its folder
  uint32_t attributes = 0;
};

enum class SeekOrigin { kStart, kCurrent, kEnd };

// A moment in local time, field by field as the system clock gives it.
struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;  // 1 .. 12
  uint16_t day = 0;    // 1 .. 31
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;
};

// Whether `time` names a day of the Gregorian calendar (years 1601 to
// 30827, as Windows counts them) and a time of day.
bool IsValidLocalTime(const LocalTime& time);

// The parts of a LocalTime that Env::FormatLocalTime writes.
enum class TimeTextFormat {
  kShortDate,  // the date in the user's short date format
  kLongTime,   // the time of day in the user's long time format
};

// An open file. Positions and sizes are 32-bit, as the archive format is.
// Every call returns 0 on success or the system error number of the failure.
class FileHandle {
 public:
  virtual ~FileHandle() = default;

  // Reads up to `count` bytes; a short read (end of file) is a success with
  // `*read` < count. `*read` is set on every path.
  virtual SysError Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual SysError Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
  // Moves the file position; a resulting position below 0 fails with
  // kErrorNegativeSeek. `position` may be null.
  virtual SysError Seek(int32_t distance, SeekOrigin origin, uint32_t* position) = 0;
  // The file size; a file of 4 GiB or more fails with kErrorFileTooLarge.
  virtual SysError GetSize(uint32_t* size) = 0;
  // The last-write time in local time, packed as DOS date (high 16 bits) and
  // DOS time (low 16 bits).
  virtual SysError GetDosTime(uint32_t* dos_time) = 0;
  // Sets creation, last-access and last-write time to the local time given
  // as a packed DOS date/time, converted to universal time as the system
  // stores it, so that GetDosTime reads the same value back.
  virtual SysError SetDosTime(uint32_t dos_time) = 0;
  // Closes the handle. The handle is unusable afterwards whatever the outcome.
  virtual SysError Close() = 0;
  // Writes what was written so far through to the disk, so that it survives
  // a power failure (a file renamed over another must hold its bytes before
  // the rename). A handle that keeps nothing back may succeed at once.
  virtual SysError Sync() { return kErrorSuccess; }
  // How many names (hard links) the file has; a handle without a file system
  // behind it reports 1.
  virtual SysError GetLinkCount(uint32_t* count) {
    *count = 1;
    return kErrorSuccess;
  }
};

class Env {
 public:
  virtual ~Env() = default;

  // The real system. Owned by the platform layer, never deleted.
  static Env* Default();

  // Opens `path` in `mode`. A missing file opened with kReadOnly or
  // kReadWrite fails with kErrorFileNotFound; a missing folder on the way
  // fails with kErrorPathNotFound.
  virtual SysError OpenFile(const std::string& path, OpenMode mode,
                            std::unique_ptr<FileHandle>* file) = 0;
  // The attribute word of `path`, or kInvalidAttributes when it cannot be read.
  virtual uint32_t GetFileAttributes(const std::string& path) = 0;
  virtual SysError SetFileAttributes(const std::string& path, uint32_t attributes) = 0;
  virtual SysError DeleteFile(const std::string& path) = 0;
  // Creates one folder; an existing folder fails with kErrorAlreadyExists.
  virtual SysError CreateDirectory(const std::string& path) = 0;
  // Removes one empty folder.
  virtual SysError RemoveDirectory(const std::string& path) = 0;
  // Copies the file `from` to `to` with its attributes and last-write time,
  // replacing an existing `to` unless `fail_if_exists` (then
  // kErrorFileExists). A read-only `to` is not replaced (kErrorAccessDenied).
  virtual SysError CopyFile(const std::string& from, const std::string& to,
                            bool fail_if_exists) = 0;
  // Renames the file or folder `from` to `to` on the same volume. An existing
  // `to` fails with kErrorAlreadyExists unless kMoveReplaceExisting is given.
  // With kMoveDelayUntilReboot nothing happens now: the system is asked to
  // do it when it next starts (where it has no such service:
  // kErrorNotSupported).
  virtual SysError MoveFile(const std::string& from, const std::string& to, uint32_t flags) = 0;
  // The entries of one folder whose names match `pattern`, a folder path and
  // a last part that may hold the wildcards "*" and "?" (letter case
  // ignored), without "." and "..". No match is a success with no entries;
  // a missing folder fails with kErrorPathNotFound.
  virtual SysError FindFiles(const std::string& pattern, std::vector<FoundFile>* found) = 0;
  // The bytes the caller may still write to the volume that holds the
  // existing folder `folder` (quotas counted).
  virtual SysError FreeSpace(const std::string& folder, uint64_t* bytes) = 0;

  // System folders, without a trailing separator; empty when unavailable.
  // On posix they are whatever the implementation maps them to.
  virtual std::string WindowsFolder() = 0;
  virtual std::string SystemFolder() = 0;
  // The folder for temporary files, ending with the separator; empty when
  // unavailable.
  virtual std::string TempPath() = 0;
  // `text` with every "%NAME%" replaced by the value of the environment
  // variable NAME; names that are not set stay as they are. False when the
  // result cannot be had.
  virtual bool ExpandVariables(const std::string& text, std::string* expanded) = 0;
  // The system's default locale identifier; its low 10 bits are the primary
  // language (0x09 English, 0x11 Japanese).
  virtual uint32_t SystemDefaultLcid() = 0;
  // The code page that this Env's path texts are in: the system's ANSI code
  // page on Windows (932 on a Japanese system, 1252 on a Western one); on
  // posix the one the locale stands for in the same way (932 when LANG
  // starts with "ja", else 1252).
  virtual uint32_t AnsiCodePage() = 0;

  // Milliseconds since an arbitrary start, wrapping at 2^32.
  virtual uint32_t TickCount() = 0;
  // The C runtime's pseudo-random generator: a value in 0 .. RAND_MAX.
  virtual int Random() = 0;
  // Seconds since 1970-01-01 00:00 UTC.
  virtual int64_t Now() = 0;
  // The current local time as the C runtime's ctime formats it
  // ("Wed Jun 30 21:49:08 1993\n").
  virtual std::string LocalTimeText() = 0;
  // The current local time.
  virtual LocalTime CurrentLocalTime() = 0;
  // `time` as a text in the user's date or time format (on posix a fixed
  // layout: "2024-03-07" and "09:05:04"); empty when `time` is not a valid
  // date and time of day.
  virtual std::string FormatLocalTime(const LocalTime& time, TimeTextFormat format) = 0;
};

// Whether `path` names an existing file (not a folder) in `env`.
inline bool FileExists(Env* env, const std::string& path) {
  return IsFileAttributes(env->GetFileAttributes(path));
}

// Whether `path` names an existing folder in `env`.
inline bool FolderExists(Env* env, const std::string& path) {
  return IsFolderAttributes(env->GetFileAttributes(path));
}

}  // namespace platform

#endif  // PLATFORM_ENV_H_
