// An open Windows file behind the FileHandle contract.
#include "platform/win32/win32_file.h"

namespace platform {
namespace {

// Win32File owns one handle from construction until Close. Close swaps in INVALID_HANDLE_VALUE
// before closing, so a second Close, including the one the destructor makes, returns
// kErrorInvalidHandle instead of closing the handle twice.
class Win32File : public FileHandle {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { Close(); }

  // *read is set from `done` whether or not ReadFile succeeded, so it is 0 when nothing was read.
  // A successful synchronous read of 0 bytes means the position was at the end of the file.
  SysError Read(void* buffer, uint32_t count, uint32_t* read) override {
    DWORD done = 0;
    BOOL ok = ReadFile(handle_, buffer, count, &done, nullptr);
    *read = done;
    return ok ? kErrorSuccess : LastError();
  }

  SysError Write(const void* buffer, uint32_t count, uint32_t* written) override {
    DWORD done = 0;
    BOOL ok = WriteFile(handle_, buffer, count, &done, nullptr);
    *written = done;
    return ok ? kErrorSuccess : LastError();
  }

  // kStart and kCurrent map to their methods, and any other origin falls to FILE_END. With no high
  // part the distance is a signed 32-bit offset and the position reported is the 32-bit low part.
  SysError Seek(int32_t distance, SeekOrigin origin, uint32_t* position) override {
    DWORD method = origin == SeekOrigin::kStart     ? FILE_BEGIN
                   : origin == SeekOrigin::kCurrent ? FILE_CURRENT
                                                    : FILE_END;
    // Without a high part, 0xFFFFFFFF is both a failure and a valid
    // position; only the error number tells them apart.
    SetLastError(NO_ERROR);
    DWORD result = SetFilePointer(handle_, distance, nullptr, method);
    // LastError reads the same thread error number again, so the code returned is the one
    // SetFilePointer left.
    if (result == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return LastError();
    // A null `position` lets a caller move without asking where it ended.
    if (position != nullptr) *position = result;
    return kErrorSuccess;
  }

  SysError GetSize(uint32_t* size) override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_, &info)) return LastError();
    // Sizes of 4 GiB or more are refused rather than cut to the low part. For example, 0x100000010
    // bytes gives high 1 and low 0x10, so kErrorFileTooLarge is returned.
    if (info.nFileSizeHigh != 0) return kErrorFileTooLarge;
    *size = info.nFileSizeLow;
    return kErrorSuccess;
  }

  SysError GetDosTime(uint32_t* dos_time) override {
    FILETIME written;
    FILETIME local;
    WORD date = 0;
    WORD time = 0;
    // The last-write time is turned into local time first because a DOS date and time carry no
    // zone. Any of the three steps failing returns its error and leaves *dos_time untouched.
    if (!GetFileTime(handle_, nullptr, nullptr, &written) ||
        !FileTimeToLocalFileTime(&written, &local) ||
        !FileTimeToDosDateTime(&local, &date, &time)) {
      return LastError();
    }
    *dos_time = (static_cast<uint32_t>(date) << 16) | time;
    return kErrorSuccess;
  }

  // SetDosTime reverses GetDosTime: local DOS time, then local FILETIME, then UTC. The creation,
  // access and write times all get that one value.
  SysError SetDosTime(uint32_t dos_time) override {
    FILETIME local;
    FILETIME universal;
    if (!DosDateTimeToFileTime(static_cast<WORD>(dos_time >> 16), static_cast<WORD>(dos_time),
                               &local) ||
        !LocalFileTimeToFileTime(&local, &universal) ||
        !SetFileTime(handle_, &universal, &universal, &universal)) {
      return LastError();
    }
    return kErrorSuccess;
  }

  SysError Sync() override { return FlushFileBuffers(handle_) ? kErrorSuccess : LastError(); }

  SysError GetLinkCount(uint32_t* count) override {
    *count = 0;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle_, &info)) return LastError();
    *count = info.nNumberOfLinks;
    return kErrorSuccess;
  }

  SysError Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return kErrorInvalidHandle;
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? kErrorSuccess : LastError();
  }

 private:
  HANDLE handle_;
};

}  // namespace

// GetLastError is per thread, so this must be called right after the failing call, before anything
// else that could change it.
SysError LastError() { return static_cast<SysError>(GetLastError()); }

// Read-write with OPEN_EXISTING is the default. kReadOnly changes only the access and the create
// modes change only the disposition; for example, kCreateNew gives GENERIC_READ | GENERIC_WRITE
// with CREATE_NEW.
Win32OpenArgs OpenArgsFor(OpenMode mode) {
  Win32OpenArgs args{GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
  if (mode == OpenMode::kReadOnly) args.access = GENERIC_READ;
  if (mode == OpenMode::kCreateAlways) args.disposition = CREATE_ALWAYS;
  if (mode == OpenMode::kCreateNew) args.disposition = CREATE_NEW;
  if (mode == OpenMode::kOpenAlways) args.disposition = OPEN_ALWAYS;
  return args;
}

// The handle is wrapped without being checked, and the returned object closes it when destroyed.
std::unique_ptr<FileHandle> NewWin32File(HANDLE handle) {
  return std::unique_ptr<FileHandle>(new Win32File(handle));
}

}  // namespace platform
