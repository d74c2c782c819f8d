// The posix FileHandle: a file descriptor with flock sharing, 32-bit seeks
// that refuse negative positions, and DOS date/time conversion through the
// C library's local-time functions (localtime_r to read, mktime to set, so a
// value set is read back unchanged).
#include "platform/posix/posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/posix/posix_error.h"

namespace platform {
namespace {

// Owns fd_ from construction until Close or destruction. A negative fd_ marks a closed handle, and
// each method except the destructor answers kErrorInvalidHandle for it before touching the system.
class PosixFile : public FileHandle {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) close(fd_);
  }

  SysError Read(void* buffer, uint32_t count, uint32_t* read_count) override {
    *read_count = 0;
    if (fd_ < 0) return kErrorInvalidHandle;
    char* out = static_cast<char*>(buffer);
    // Loops because read may return fewer bytes than asked. EINTR retries, and end of file (n ==
    // 0) stops early with success and a shorter *read_count.
    while (*read_count < count) {
      ssize_t n = read(fd_, out + *read_count, count - *read_count);
      if (n < 0) {
        if (errno == EINTR) continue;
        return FromErrno(errno);
      }
      if (n == 0) break;
      *read_count += static_cast<uint32_t>(n);
    }
    return kErrorSuccess;
  }

  SysError Write(const void* buffer, uint32_t count, uint32_t* written) override {
    *written = 0;
    if (fd_ < 0) return kErrorInvalidHandle;
    const char* in = static_cast<const char*>(buffer);
    // Loops over partial writes the same way as Read. A write returning 0 adds nothing and tries
    // again.
    while (*written < count) {
      ssize_t n = write(fd_, in + *written, count - *written);
      if (n < 0) {
        if (errno == EINTR) continue;
        // Writing through a read-only handle: Windows says access denied.
        return errno == EBADF ? kErrorAccessDenied : FromErrno(errno);
      }
      *written += static_cast<uint32_t>(n);
    }
    return kErrorSuccess;
  }

  SysError Seek(int32_t distance, SeekOrigin origin, uint32_t* position) override {
    if (fd_ < 0) return kErrorInvalidHandle;
    // For a seek from the beginning the base stays 0.
    int64_t base = 0;
    if (origin == SeekOrigin::kCurrent) {
      base = lseek(fd_, 0, SEEK_CUR);
    } else if (origin == SeekOrigin::kEnd) {
      struct stat info;
      base = fstat(fd_, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
    }
    // A negative base means lseek or fstat failed, and errno holds their error.
    if (base < 0) return FromErrno(errno);
    // The signed 32-bit distance is added in 64 bits. For example, at position 10, Seek(-20,
    // kCurrent) gives -10, which returns kErrorNegativeSeek before the position is moved.
    int64_t target = base + distance;
    if (target < 0) return kErrorNegativeSeek;
    if (lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) return FromErrno(errno);
    // The position out-parameter may be null.
    if (position) *position = static_cast<uint32_t>(target);
    return kErrorSuccess;
  }

  SysError GetSize(uint32_t* size) override {
    *size = 0;
    struct stat info;
    if (fd_ < 0) return kErrorInvalidHandle;
    if (fstat(fd_, &info) != 0) return FromErrno(errno);
    // A file longer than 0xFFFFFFFF bytes is refused instead of reporting a cut-down size.
    if (info.st_size > 0xFFFFFFFF) return kErrorFileTooLarge;
    *size = static_cast<uint32_t>(info.st_size);
    return kErrorSuccess;
  }

  SysError GetDosTime(uint32_t* dos_time) override {
    *dos_time = 0;
    struct stat info;
    if (fd_ < 0) return kErrorInvalidHandle;
    if (fstat(fd_, &info) != 0) return FromErrno(errno);
    struct tm local;
    // The modification time is read in local time, the counterpart of mktime in SetDosTime.
    if (!localtime_r(&info.st_mtime, &local)) return kErrorInvalidParameter;
    // PackDosTime rejects years before 1980 or after 2107, so such modification times give
    // kErrorInvalidParameter.
    if (!PackDosTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec, dos_time)) {
      return kErrorInvalidParameter;
    }
    return kErrorSuccess;
  }

  // Creation time does not exist on posix; access and modification times are
  // both set.
  SysError SetDosTime(uint32_t dos_time) override {
    if (fd_ < 0) return kErrorInvalidHandle;
    uint32_t date = dos_time >> 16;
    uint32_t time = dos_time & 0xFFFF;
    struct tm local = {};
    // The DOS year counts from 1980 and tm_year from 1900, hence +80. For the time word 0x53CA:
    // hour 10, minute field 30, second field 10, which is doubled to tm_sec 20.
    local.tm_year = static_cast<int>(date >> 9) + 80;
    local.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    local.tm_mday = static_cast<int>(date & 31);
    local.tm_hour = static_cast<int>(time >> 11);
    local.tm_min = static_cast<int>((time >> 5) & 63);
    local.tm_sec = static_cast<int>(time & 31) * 2;
    // -1 lets mktime decide whether daylight saving applies, so a value packed by GetDosTime maps
    // back to the same instant.
    local.tm_isdst = -1;
    // Checked before mktime, which would otherwise normalize a month field of 13 or a minute of 60
    // into some other valid time instead of failing.
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday == 0 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 59) {
      return kErrorInvalidParameter;
    }
    time_t universal = mktime(&local);
    if (universal == static_cast<time_t>(-1)) return kErrorInvalidParameter;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = universal;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (futimens(fd_, times) != 0) return FromErrno(errno);
    return kErrorSuccess;
  }

  SysError Sync() override {
    if (fd_ < 0) return kErrorInvalidHandle;
    return fsync(fd_) == 0 ? kErrorSuccess : FromErrno(errno);
  }

  SysError GetLinkCount(uint32_t* count) override {
    *count = 0;
    struct stat info;
    if (fd_ < 0) return kErrorInvalidHandle;
    if (fstat(fd_, &info) != 0) return FromErrno(errno);
    *count = static_cast<uint32_t>(info.st_nlink);
    return kErrorSuccess;
  }

  SysError Close() override {
    if (fd_ < 0) return kErrorInvalidHandle;
    // fd_ is cleared before close, so the destructor never closes the descriptor a second time,
    // even when close fails.
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return FromErrno(errno);
    return kErrorSuccess;
  }

 private:
  int fd_;
};

}  // namespace

// Only the year is range-checked here. Seconds are stored halved, so 59 packs as 29 and reads back
// as 58.
bool PackDosTime(int year, int month, int day, int hour, int minute, int second,
                 uint32_t* dos_time) {
  if (year < 1980 || year > 2107) return false;
  // The year-1980 goes in bits 9..15, the month in bits 5..8 and the day in bits 0..4. The time
  // word holds hours in bits 11..15, minutes in 5..10 and seconds/2 in 0..4.
  uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(month) << 5) |
                  static_cast<uint32_t>(day);
  uint32_t time = (static_cast<uint32_t>(hour) << 11) | (static_cast<uint32_t>(minute) << 5) |
                  static_cast<uint32_t>(second / 2);
  *dos_time = (date << 16) | time;
  return true;
}

SysError OpenPosixFile(const std::string& path, OpenMode mode, std::unique_ptr<FileHandle>* file) {
  // Emptied first so that *file is empty on every failure path.
  file->reset();
  // Truncation waits until the lock is held, so a refused open changes nothing.
  int flags = O_CLOEXEC;
  if (mode == OpenMode::kReadOnly) {
    flags |= O_RDONLY;
  } else {
    flags |= O_RDWR;
    // kCreateAlways and kOpenAlways create a missing file, and kCreateNew insists on creating it;
    // any other writing mode opens only an existing file.
    if (mode == OpenMode::kCreateAlways || mode == OpenMode::kOpenAlways) flags |= O_CREAT;
    if (mode == OpenMode::kCreateNew) flags |= O_CREAT | O_EXCL;
  }
  // The read-only attribute (no write permission bit) refuses writing to
  // everyone, the superuser included, as it does on Windows.
  struct stat info;
  // A missing file (stat fails) skips both checks. kCreateNew on an existing name fails here
  // without opening it.
  if (mode != OpenMode::kReadOnly && stat(path.c_str(), &info) == 0) {
    if (mode == OpenMode::kCreateNew) return kErrorFileExists;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kErrorAccessDenied;
  }
  int fd = open(path.c_str(), flags, 0666);
  // EEXIST can come only from O_EXCL and matches the stat check above. ENOENT is split into
  // file-not-found or path-not-found.
  if (fd < 0) return errno == EEXIST ? kErrorFileExists : FromErrnoForPath(errno, path);
  // A folder can be opened read-only on posix; here it is refused as a file with
  // kErrorAccessDenied.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return kErrorAccessDenied;
  }
  int lock = mode == OpenMode::kReadOnly ? LOCK_SH : LOCK_EX;
  // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK, which FromErrno maps to
  // kErrorSharingViolation.
  if (flock(fd, lock | LOCK_NB) != 0) {
    // errno is saved before close, which may overwrite it.
    int error = errno;
    close(fd);
    return FromErrno(error);
  }
  if (mode == OpenMode::kCreateAlways && ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    return FromErrno(error);
  }
  file->reset(new PosixFile(fd));
  return kErrorSuccess;
}

}  // namespace platform
