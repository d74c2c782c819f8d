// The platform interface on Windows: files through CreateFileA and friends
// with shared reading and exclusive writing, copies, renames and folder
// searches, free space, file times converted between universal time and the
// local DOS date/time, system folders, environment variables, locale, the C
// runtime's clock and random generator, and dates and times written in the
// user's formats.
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/env.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Calls `get` (GetWindowsDirectoryA and its kind) and returns the folder it
// gives without a trailing separator, or "" when it fails or does not fit.
template <typename Getter>
std::string FolderFrom(Getter get) {
  char buffer[MAX_PATH + 1];
  UINT length = get(buffer, sizeof buffer);
  // A length at or above the buffer size is the size the getter needs, not a copied folder, so it
  // is treated as failure.
  if (length == 0 || length >= sizeof buffer) return std::string();
  std::string folder(buffer, length);
  // For example, "C:\Windows\" becomes "C:\Windows"; a lone "\" is kept.
  if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  return folder;
}

// The Env of Windows. Each call maps to one system call and returns the system's error code when
// that call fails.
class Win32Env : public Env {
 public:
  SysError OpenFile(const std::string& path, OpenMode mode,
                    std::unique_ptr<FileHandle>* file) override {
    Win32OpenArgs args = OpenArgsFor(mode);
    // With FILE_SHARE_READ, others may read the file while this handle is open, but they may not
    // write or delete it.
    HANDLE handle = CreateFileA(path.c_str(), args.access, FILE_SHARE_READ, nullptr,
                                args.disposition, kOpenFlags, nullptr);
    // On failure `*file` is left as it was.
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    *file = NewWin32File(handle);
    return kErrorSuccess;
  }

  uint32_t GetFileAttributes(const std::string& path) override {
    // A missing path gives INVALID_FILE_ATTRIBUTES, the value GetFileAttributesA uses for failure.
    return GetFileAttributesA(path.c_str());
  }

  SysError SetFileAttributes(const std::string& path, uint32_t attributes) override {
    return SetFileAttributesA(path.c_str(), attributes) ? kErrorSuccess : LastError();
  }

  SysError DeleteFile(const std::string& path) override {
    return DeleteFileA(path.c_str()) ? kErrorSuccess : LastError();
  }

  SysError CreateDirectory(const std::string& path) override {
    return CreateDirectoryA(path.c_str(), nullptr) ? kErrorSuccess : LastError();
  }

  SysError RemoveDirectory(const std::string& path) override {
    return RemoveDirectoryA(path.c_str()) ? kErrorSuccess : LastError();
  }

  SysError CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) override {
    return CopyFileA(from.c_str(), to.c_str(), fail_if_exists) ? kErrorSuccess : LastError();
  }

  SysError MoveFile(const std::string& from, const std::string& to, uint32_t flags) override {
    // An empty destination passes null, which MoveFileExA takes as a delete; with the
    // delay-until-reboot flag, that delete is scheduled for the next restart.
    const char* target = to.empty() ? nullptr : to.c_str();
    return MoveFileExA(from.c_str(), target, flags) ? kErrorSuccess : LastError();
  }

  SysError FindFiles(const std::string& pattern, std::vector<FoundFile>* found) override {
    // The list is emptied first, so any error return leaves it empty.
    found->clear();
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      SysError error = LastError();
      // A pattern that matches nothing is success with an empty list, not an error.
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
    }
    do {
      std::string name = data.cFileName;
      if (name != "." && name != "..") found->push_back({name, data.dwFileAttributes});
    } while (FindNextFileA(search, &data));
    // The error is read before FindClose, which could overwrite it.
    SysError error = LastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
  }

  SysError FreeSpace(const std::string& folder, uint64_t* bytes) override {
    *bytes = 0;
    std::string path = folder;
    // An empty folder becomes "\", the root of the current drive.
    if (path.empty() || path.back() != '\\') path += '\\';
    ULARGE_INTEGER available;
    // `available` counts the bytes the calling user may use, so any disk quota is already applied.
    if (!GetDiskFreeSpaceExA(path.c_str(), &available, nullptr, nullptr)) return LastError();
    *bytes = available.QuadPart;
    return kErrorSuccess;
  }

  std::string WindowsFolder() override { return FolderFrom(GetWindowsDirectoryA); }

  std::string SystemFolder() override { return FolderFrom(GetSystemDirectoryA); }

  std::string TempPath() override {
    char buffer[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer) return std::string();
    std::string path(buffer, length);
    // Unlike FolderFrom, the temporary path keeps its trailing separator.
    if (path.back() != '\\') path += '\\';
    return path;
  }

  bool ExpandVariables(const std::string& text, std::string* expanded) override {
    expanded->clear();
    // The first call gives the size the result needs, terminating zero
    // included; the second fills it.
    DWORD needed = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (needed == 0) return false;
    std::vector<char> buffer(needed + 1);
    DWORD length = ExpandEnvironmentStringsA(text.c_str(), buffer.data(), needed + 1);
    // The buffer has one byte more than asked for. A result larger than that means the variables
    // changed between the calls, so the text is refused.
    if (length == 0 || length > needed + 1) return false;
    expanded->assign(buffer.data());
    return true;
  }

  uint32_t SystemDefaultLcid() override { return GetSystemDefaultLCID(); }

  uint32_t AnsiCodePage() override { return GetACP(); }

  uint32_t TickCount() override { return GetTickCount(); }

  // The C runtime generator, seeded nowhere in this code.
  int Random() override { return std::rand(); }

  int64_t Now() override { return static_cast<int64_t>(std::time(nullptr)); }

  // ctime's text ends with a newline, which is kept.
  std::string LocalTimeText() override {
    std::time_t now = std::time(nullptr);
    const char* text = std::ctime(&now);
    return text == nullptr ? std::string() : std::string(text);
  }

  LocalTime CurrentLocalTime() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    LocalTime time;
    time.year = now.wYear;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    time.millisecond = now.wMilliseconds;
    return time;
  }

  std::string FormatLocalTime(const LocalTime& time, TimeTextFormat format) override {
    if (!IsValidLocalTime(time)) return "";
    SYSTEMTIME system = {};
    system.wYear = time.year;
    system.wMonth = time.month;
    system.wDay = time.day;
    system.wHour = time.hour;
    system.wMinute = time.minute;
    system.wSecond = time.second;
    system.wMilliseconds = time.millisecond;
    // The day of the week is not given; formats that name it need it right.
    FILETIME file_time;
    // SystemTimeToFileTime ignores wDayOfWeek and FileTimeToSystemTime fills it in. Dates that
    // FILETIME cannot hold make this fail and give "".
    if (!SystemTimeToFileTime(&system, &file_time) || !FileTimeToSystemTime(&file_time, &system)) {
      return "";
    }
    char text[128];
    // kShortDate writes the date; every other format writes the time.
    int length = format == TimeTextFormat::kShortDate
                     ? GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &system, nullptr, text,
                                      sizeof text)
                     : GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &system, nullptr, text, sizeof text);
    // The length counts the terminating zero.
    return length > 0 ? std::string(text, length - 1) : std::string();
  }
};

}  // namespace

Env* Env::Default() {
  // Made once and never deleted, so the environment stays usable even while other statics are
  // being destroyed.
  static Win32Env* env = new Win32Env;
  return env;
}

}  // namespace platform
