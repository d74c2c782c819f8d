// TRFile: the archive's retrying file handle.
#include "archive/file.h"

#include "archive/retry.h"

namespace archive {

using platform::SysError;

TRFile::TRFile(platform::Env* env) : env_(env) {}

// Any error from closing is dropped here; Close() raises it instead.
TRFile::~TRFile() {
  if (handle_) handle_->Close();
}

namespace {

// A full disk stays full: retrying it only costs time.
bool IsDiskFull(SysError error) {
  return error == platform::kErrorDiskFull || error == platform::kErrorHandleDiskFull;
}

}  // namespace

// Records the code in last_error_ before throwing, so it is set when the TFileError is caught. It
// keeps the error bits the mask selects and ORs in the category.
void TRFile::Raise(uint32_t category, SysError error, const std::string& path) {
  last_error_ = (error & 0xD00FFFFFu) | category;
  throw TFileError(category, error, path);
}

// read_only wins over create; with neither flag the file opens read-write and must already exist.
bool TRFile::Open(const std::string& path, bool read_only, bool create) {
  return OpenIn(path, read_only ? platform::OpenMode::kReadOnly
                      : create  ? platform::OpenMode::kCreateAlways
                                : platform::OpenMode::kReadWrite);
}

bool TRFile::OpenIn(const std::string& path, platform::OpenMode mode) {
  last_error_ = 0;
  opened_ = false;
  if (handle_) Close();
  attributes_ = env_->GetFileAttributes(path);
  // A read-only file turns every mode except kCreateNew into kReadOnly, kCreateAlways included.
  if (attributes_ != platform::kInvalidAttributes &&
      (attributes_ & platform::kAttributeReadOnly) != 0 && mode != platform::OpenMode::kCreateNew) {
    mode = platform::OpenMode::kReadOnly;
  }
  // Ordinary outcomes, answered at once: no such file to open, or a file
  // that was to be new already there.
  auto ordinary = [mode](SysError error) {
    // For kCreateNew only an existing file is ordinary. For kReadOnly and kReadWrite only
    // not-found is ordinary, compared on the low 16 bits. For kCreateAlways nothing is.
    if (mode == platform::OpenMode::kCreateNew) {
      return error == platform::kErrorFileExists || error == platform::kErrorAlreadyExists;
    }
    return mode != platform::OpenMode::kCreateAlways &&
           (error & 0xFFFFu) == platform::kErrorFileNotFound;
  };
  SysError error = RetryPolicy::Run(
      env_, [&] { return env_->OpenFile(path, mode, &handle_); }, ordinary);
  if (error == 0) {
    opened_ = true;
    name_ = path;
    return true;
  }
  // An ordinary failure returns false with last_error_ set. Any other failure throws, so the
  // function never runs off its end.
  if (ordinary(error)) {
    last_error_ = error;
    return false;
  }
  Raise(FILE_ERR_OPEN, error, path);
}

// Only an ordinary failure such as a missing file gives false; other open failures throw out of
// CanOpen. opened_ survives the Close() call.
bool TRFile::CanOpen(const std::string& path) {
  if (path.empty()) return false;
  Open(path, true, false);
  Close();
  return opened_;
}

bool TRFile::OpenReadOnly(const std::string& path) {
  return !path.empty() && Open(path, true, false);
}

bool TRFile::OpenReadWrite(const std::string& path) {
  return !path.empty() && Open(path, false, false);
}

bool TRFile::Create(const std::string& path) { return !path.empty() && Open(path, false, true); }

bool TRFile::CreateNew(const std::string& path) {
  return !path.empty() && OpenIn(path, platform::OpenMode::kCreateNew);
}

bool TRFile::Close() {
  if (!handle_) {
    name_.clear();
    return true;
  }
  // Handle and name are moved out first, so the object holds neither even when the close raises,
  // and the raised error still names the file.
  std::unique_ptr<platform::FileHandle> handle = std::move(handle_);
  std::string name = std::move(name_);
  name_.clear();
  SysError error = handle->Close();
  if (error != 0) {
    attributes_ = 0;
    Raise(FILE_ERR_CLOSE, error, name);
  }
  last_error_ = 0;
  return true;
}

// Returns false only when no file is open. Failures throw, so true means the seek was done;
// position may be null.
bool TRFile::Seek(int32_t distance, platform::SeekOrigin origin, uint32_t* position) {
  if (!handle_) return false;
  SysError error =
      RetryPolicy::Run(env_, [&] { return handle_->Seek(distance, origin, position); });
  if (error != 0) Raise(FILE_ERR_SEEK, error, name_);
  last_error_ = 0;
  return true;
}

bool TRFile::SeekFromStart(int32_t distance, uint32_t* position) {
  return Seek(distance, platform::SeekOrigin::kStart, position);
}

bool TRFile::SeekFromEnd(int32_t distance, uint32_t* position) {
  return Seek(distance, platform::SeekOrigin::kEnd, position);
}

// A failed attempt may have read part of the bytes and moved the file
// position past them: the next attempt reads the rest.
bool TRFile::Read(void* buffer, uint32_t count, uint32_t* read) {
  *read = 0;
  if (!handle_) return false;
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  // A read that returns no error ends the attempt even when short. On success *read can be below
  // count, for example at the end of the file.
  SysError error = RetryPolicy::Run(env_, [&] {
    uint32_t done = 0;
    SysError attempt = handle_->Read(bytes + *read, count - *read, &done);
    *read += done;
    return attempt;
  });
  if (error != 0) Raise(FILE_ERR_READ, error, name_);
  last_error_ = 0;
  return true;
}

// A failed attempt may have written part of the bytes and moved the file
// position past them: the next attempt writes the rest, where they belong.
bool TRFile::Write(const void* buffer, uint32_t count, uint32_t* written) {
  *written = 0;
  if (!handle_) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
  SysError error = RetryPolicy::Run(
      env_,
      [&] {
        // Loops over partial writes: if 60 of 100 bytes go through and the call then fails, the
        // next attempt writes the last 40 from bytes + 60.
        while (*written < count) {
          uint32_t done = 0;
          SysError attempt = handle_->Write(bytes + *written, count - *written, &done);
          *written += done;
          if (attempt != 0) return attempt;
          // Success without progress: the system takes no more bytes.
          if (done == 0) return platform::kErrorDiskFull;
        }
        return platform::kErrorSuccess;
      },
      IsDiskFull);
  if (error != 0) Raise(FILE_ERR_WRITE, error, name_);
  last_error_ = 0;
  return true;
}

// Failures are raised as write errors, with the same disk-full test as Write.
bool TRFile::Sync() {
  if (!handle_) return false;
  SysError error = RetryPolicy::Run(
      env_, [&] { return handle_->Sync(); }, IsDiskFull);
  if (error != 0) Raise(FILE_ERR_WRITE, error, name_);
  last_error_ = 0;
  return true;
}

// The getters and setters from here down never throw. They return false when no file is open or
// the call fails, and each zeroes its output first.
bool TRFile::GetSize(uint32_t* size) {
  *size = 0;
  return handle_ && handle_->GetSize(size) == 0;
}

bool TRFile::GetDosTime(uint32_t* dos_time) {
  *dos_time = 0;
  return handle_ && handle_->GetDosTime(dos_time) == 0;
}

bool TRFile::SetDosTime(uint32_t dos_time) { return handle_ && handle_->SetDosTime(dos_time) == 0; }

bool TRFile::GetLinkCount(uint32_t* count) {
  *count = 0;
  return handle_ && handle_->GetLinkCount(count) == 0;
}

// An empty path gives 0 without asking the system.
uint32_t TRFile::GetAttributes(const std::string& path) {
  return path.empty() ? 0 : env_->GetFileAttributes(path);
}

bool TRFile::SetAttributes(const std::string& path, uint32_t attributes) {
  return !path.empty() && env_->SetFileAttributes(path, attributes) == 0;
}

}  // namespace archive
