// TRFile: the archive's retrying file handle.
#include "archive/file.h"

#include "archive/retry.h"

namespace archive {

using platform::SysError;

TRFile::TRFile(platform::Env* env) : env_(env) {}

TRFile::~TRFile() {
  if (handle_) handle_->Close();
}

void TRFile::Raise(uint32_t category, SysError error) {
  last_error_ = (error & 0xD00FFFFFu) | category;
  throw TFileError(category, error);
}

bool TRFile::Open(const std::string& path, bool read_only, bool create) {
  last_error_ = 0;
  opened_ = false;
  if (handle_) Close();
  attributes_ = env_->GetFileAttributes(path);
  if (attributes_ != platform::kInvalidAttributes &&
      (attributes_ & platform::kAttributeReadOnly) != 0) {
    read_only = true;
  }
  platform::OpenMode mode = read_only ? platform::OpenMode::kReadOnly
                            : create  ? platform::OpenMode::kCreateAlways
                                      : platform::OpenMode::kReadWrite;
  auto not_found = [mode](SysError error) {
    return mode != platform::OpenMode::kCreateAlways &&
           (error & 0xFFFFu) == platform::kErrorFileNotFound;
  };
  SysError error = RetryPolicy::Run(
      env_, [&] { return env_->OpenFile(path, mode, &handle_); }, not_found);
  if (error == 0) {
    opened_ = true;
    name_ = path;
    return true;
  }
  if (not_found(error)) {
    last_error_ = error;
    return false;
  }
  Raise(FILE_ERR_OPEN, error);
}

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

bool TRFile::Close() {
  name_.clear();
  if (!handle_) return true;
  std::unique_ptr<platform::FileHandle> handle = std::move(handle_);
  SysError error = handle->Close();
  if (error != 0) {
    attributes_ = 0;
    Raise(FILE_ERR_CLOSE, error);
  }
  last_error_ = 0;
  return true;
}

bool TRFile::Seek(int32_t distance, platform::SeekOrigin origin, uint32_t* position) {
  if (!handle_) return false;
  SysError error =
      RetryPolicy::Run(env_, [&] { return handle_->Seek(distance, origin, position); });
  if (error != 0) Raise(FILE_ERR_SEEK, error);
  last_error_ = 0;
  return true;
}

bool TRFile::SeekFromStart(int32_t distance, uint32_t* position) {
  return Seek(distance, platform::SeekOrigin::kStart, position);
}

bool TRFile::SeekFromEnd(int32_t distance, uint32_t* position) {
  return Seek(distance, platform::SeekOrigin::kEnd, position);
}

bool TRFile::Read(void* buffer, uint32_t count, uint32_t* read) {
  *read = 0;
  if (!handle_) return false;
  SysError error = RetryPolicy::Run(env_, [&] { return handle_->Read(buffer, count, read); });
  if (error != 0) Raise(FILE_ERR_READ, error);
  last_error_ = 0;
  return true;
}

bool TRFile::Write(const void* buffer, uint32_t count, uint32_t* written) {
  *written = 0;
  if (!handle_) return false;
  SysError error = RetryPolicy::Run(env_, [&] { return handle_->Write(buffer, count, written); });
  if (error != 0) Raise(FILE_ERR_WRITE, error);
  last_error_ = 0;
  return true;
}

bool TRFile::GetSize(uint32_t* size) {
  *size = 0;
  return handle_ && handle_->GetSize(size) == 0;
}

bool TRFile::GetDosTime(uint32_t* dos_time) {
  *dos_time = 0;
  return handle_ && handle_->GetDosTime(dos_time) == 0;
}

bool TRFile::SetDosTime(uint32_t dos_time) { return handle_ && handle_->SetDosTime(dos_time) == 0; }

uint32_t TRFile::GetAttributes(const std::string& path) {
  return path.empty() ? 0 : env_->GetFileAttributes(path);
}

bool TRFile::SetAttributes(const std::string& path, uint32_t attributes) {
  return !path.empty() && env_->SetFileAttributes(path, attributes) == 0;
}

}  // namespace archive
