// The posix Env of native builds. Files go through posix_file.cc; the rest
// maps onto the C library and POSIX calls:
// - attributes: read-only (1) when no write permission bit is set, 0x10 for a
//   folder, else normal (0x80); setting read-only clears every write bit,
//   clearing it gives the owner write permission back;
// - a read-only file cannot be deleted or replaced (kErrorAccessDenied), as
//   on Windows; copy, rename and folder listing are in posix_file_ops.cc;
// - delete-at-restart does not exist (kErrorNotSupported);
// - free space: statvfs's blocks available to unprivileged users;
// - "%NAME%" expands from the process environment;
// - WindowsFolder / SystemFolder: the environment variables TR_WINDIR and
//   TR_SYSDIR, empty when unset (there is no such folder on posix);
// - TempPath: $TMPDIR or /tmp, ending with "/";
// - a symbolic link reports the attributes of what it leads to plus
//   kAttributeReparsePoint, as a Windows symbolic link does;
// - locale: 0x0411 (Japanese) when LANG starts with "ja", else 0x0409, and
//   the ANSI code page of that locale (932, else 1252);
// - dates and times as text: the fixed layouts "2024-03-07" and "09:05:04",
//   whatever the locale, so that native tests know what to expect.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/env.h"
#include "platform/posix/posix_error.h"
#include "platform/posix/posix_file.h"
#include "platform/posix/posix_file_ops.h"

namespace platform {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsJapaneseLocale() { return Variable("LANG").compare(0, 2, "ja") == 0; }

std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

class PosixEnv : public Env {
 public:
  SysError OpenFile(const std::string& path, OpenMode mode,
                    std::unique_ptr<FileHandle>* file) override {
    return OpenPosixFile(ToPosixPath(path), mode, file);
  }

  uint32_t GetFileAttributes(const std::string& path) override {
    return PosixPathAttributes(ToPosixPath(path));
  }

  SysError SetFileAttributes(const std::string& path, uint32_t attributes) override {
    std::string posix_path = ToPosixPath(path);
    struct stat info;
    if (stat(posix_path.c_str(), &info) != 0) return FromErrnoForPath(errno, posix_path);
    mode_t mode = info.st_mode & 07777;
    mode = (attributes & kAttributeReadOnly) ? (mode & ~kWriteBits) : (mode | S_IWUSR);
    if (chmod(posix_path.c_str(), mode) != 0) return FromErrnoForPath(errno, posix_path);
    return kErrorSuccess;
  }

  SysError DeleteFile(const std::string& path) override {
    std::string posix_path = ToPosixPath(path);
    struct stat info;
    if (lstat(posix_path.c_str(), &info) != 0) return FromErrnoForPath(errno, posix_path);
    if (S_ISDIR(info.st_mode) || (info.st_mode & kWriteBits) == 0) return kErrorAccessDenied;
    if (unlink(posix_path.c_str()) != 0) return FromErrnoForPath(errno, posix_path);
    return kErrorSuccess;
  }

  SysError CreateDirectory(const std::string& path) override {
    std::string posix_path = WithoutTrailingSeparators(ToPosixPath(path));
    if (mkdir(posix_path.c_str(), 0777) != 0) {
      return errno == ENOENT ? kErrorPathNotFound : FromErrno(errno);
    }
    return kErrorSuccess;
  }

  SysError RemoveDirectory(const std::string& path) override {
    std::string posix_path = WithoutTrailingSeparators(ToPosixPath(path));
    if (rmdir(posix_path.c_str()) != 0) {
      return FromErrnoForPath(errno == EEXIST ? ENOTEMPTY : errno, posix_path);
    }
    return kErrorSuccess;
  }

  SysError CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) override {
    return CopyPosixFile(ToPosixPath(from), ToPosixPath(to), fail_if_exists);
  }

  SysError MoveFile(const std::string& from, const std::string& to, uint32_t flags) override {
    return MovePosixFile(ToPosixPath(from), ToPosixPath(to), flags);
  }

  SysError FindFiles(const std::string& pattern, std::vector<FoundFile>* found) override {
    return FindPosixFiles(ToPosixPath(pattern), found);
  }

  SysError FreeSpace(const std::string& folder, uint64_t* bytes) override {
    *bytes = 0;
    std::string posix_path = ToPosixPath(folder);
    struct statvfs info;
    if (statvfs(posix_path.c_str(), &info) != 0) return FromErrnoForPath(errno, posix_path);
    *bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    return kErrorSuccess;
  }

  bool ExpandVariables(const std::string& text, std::string* expanded) override {
    expanded->clear();
    size_t at = 0;
    while (at < text.size()) {
      size_t open = text.find('%', at);
      size_t close = open == std::string::npos ? open : text.find('%', open + 1);
      if (close == std::string::npos) break;
      const char* value = std::getenv(text.substr(open + 1, close - open - 1).c_str());
      if (value == nullptr || close == open + 1) {
        // Not a set variable: the first "%" stays, the second may open one.
        expanded->append(text, at, close - at);
        at = close;
        continue;
      }
      expanded->append(text, at, open - at);
      expanded->append(value);
      at = close + 1;
    }
    expanded->append(text, at, std::string::npos);
    return true;
  }

  std::string WindowsFolder() override { return WithoutTrailingSeparators(Variable("TR_WINDIR")); }
  std::string SystemFolder() override { return WithoutTrailingSeparators(Variable("TR_SYSDIR")); }

  std::string TempPath() override {
    std::string folder = Variable("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
  }

  uint32_t SystemDefaultLcid() override { return IsJapaneseLocale() ? 0x0411 : 0x0409; }

  uint32_t AnsiCodePage() override { return IsJapaneseLocale() ? 932 : 1252; }

  uint32_t TickCount() override {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return static_cast<uint32_t>(ms);
  }

  int Random() override { return std::rand(); }

  int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }

  std::string LocalTimeText() override {
    time_t now = std::time(nullptr);
    char text[32];
    if (!ctime_r(&now, text)) return "";
    return text;
  }

  LocalTime CurrentLocalTime() override {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    LocalTime time;
    if (!localtime_r(&now.tv_sec, &local)) return time;
    time.year = static_cast<uint16_t>(local.tm_year + 1900);
    time.month = static_cast<uint16_t>(local.tm_mon + 1);
    time.day = static_cast<uint16_t>(local.tm_mday);
    time.hour = static_cast<uint16_t>(local.tm_hour);
    time.minute = static_cast<uint16_t>(local.tm_min);
    // A leap second is shown as the last second of its minute.
    time.second = static_cast<uint16_t>(local.tm_sec < 60 ? local.tm_sec : 59);
    time.millisecond = static_cast<uint16_t>(now.tv_nsec / 1000000);
    return time;
  }

  std::string FormatLocalTime(const LocalTime& time, TimeTextFormat format) override {
    if (!IsValidLocalTime(time)) return "";
    char text[32];
    if (format == TimeTextFormat::kShortDate) {
      std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{time.year}, unsigned{time.month},
                    unsigned{time.day});
    } else {
      std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{time.hour}, unsigned{time.minute},
                    unsigned{time.second});
    }
    return text;
  }
};

}  // namespace

Env* Env::Default() {
  static Env* env = new PosixEnv;
  return env;
}

}  // namespace platform
