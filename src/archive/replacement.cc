// Replacing a file by a complete new version in one rename.
#include "archive/replacement.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "archive/retry.h"
#include "common/code_page_bytes.h"

namespace archive {
namespace {

// Names tried for the new file before giving up.
constexpr int kNameAttempts = 64;
constexpr uint32_t kCopyChunk = 64 * 1024;

// Folder part of `path`, with its separator; empty for a bare name.
std::string FolderOf(const std::string& path, uint32_t code_page) {
  size_t separator = common::LastSeparator(path, code_page);
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

TRReplacement::TRReplacement(platform::Env* env) : env_(env), file_(env) {}

TRReplacement::~TRReplacement() { Abandon(); }

void TRReplacement::Begin(const std::string& target) {
  Abandon();
  std::string folder = FolderOf(target, env_->AnsiCodePage());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    uint32_t mix = env_->TickCount() * 2654435761u ^ static_cast<uint32_t>(env_->Random()) << 8 ^
                   static_cast<uint32_t>(attempt);
    char name[16];
    std::snprintf(name, sizeof name, "~dx%06x.tmp", static_cast<unsigned>(mix & 0xFFFFFF));
    std::string path = folder + name;
    bool created = false;
    try {
      created = file_.CreateNew(path);
    } catch (const TFileError& error) {
      // Said of the file being replaced, which is what the caller knows.
      throw TFileError(error.Category(), error.SystemError(), target);
    }
    if (created) {
      target_ = target;
      path_ = path;
      return;
    }
  }
  throw TFileError(FILE_ERR_OPEN, platform::kErrorFileExists, folder + "~dx*.tmp");
}

bool TRReplacement::CopyFrom(TRFile* source) {
  if (!CopyTo(source, 0)) return false;
  uint32_t attributes = source->Attributes();
  if (attributes != platform::kInvalidAttributes && attributes != platform::kAttributeNormal) {
    env_->SetFileAttributes(path_, attributes & ~platform::kAttributeReadOnly);
  }
  return true;
}

bool TRReplacement::Append(TRFile* source) {
  uint32_t size = 0;
  return file_.GetSize(&size) && CopyTo(source, size);
}

bool TRReplacement::CopyTo(TRFile* source, uint32_t position) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCopyChunk]);
  std::unique_ptr<uint8_t[]> check(new uint8_t[kCopyChunk]);
  source->SeekFromStart(0, nullptr);
  for (;;) {
    uint32_t read = 0;
    source->Read(buffer.get(), kCopyChunk, &read);
    if (read == 0) break;
    if (!WriteAt(position, buffer.get(), read, check.get())) return false;
    position += read;
  }
  return true;
}

bool TRReplacement::WriteAt(uint32_t position, const uint8_t* data, uint32_t length,
                            uint8_t* check) {
  uint32_t written = 0, again = 0;
  return file_.SeekFromStart(static_cast<int32_t>(position), nullptr) &&
         file_.Write(data, length, &written) && written == length &&
         file_.SeekFromStart(static_cast<int32_t>(position), nullptr) &&
         file_.Read(check, length, &again) && again == length &&
         std::equal(data, data + length, check);
}

void TRReplacement::Commit(bool replace_existing, bool flush) {
  try {
    if (flush) file_.Sync();
    file_.Close();
  } catch (const TFileError&) {
    Abandon();
    throw;
  }
  uint32_t flags = replace_existing ? platform::kMoveReplaceExisting : 0;
  // A target someone else holds open for a moment (a virus scanner) is
  // waited for; a target that appeared when none was to be replaced, or a
  // new file that is gone, is not.
  auto final = [replace_existing](platform::SysError error) {
    return error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound ||
           (!replace_existing &&
            (error == platform::kErrorAlreadyExists || error == platform::kErrorFileExists));
  };
  platform::SysError error = RetryPolicy::Run(
      env_, [&] { return env_->MoveFile(path_, target_, flags); }, final);
  if (error != platform::kErrorSuccess) {
    std::string target = target_;
    Abandon();
    throw TFileError(FILE_ERR_WRITE, error, target);
  }
  path_.clear();
  target_.clear();
}

void TRReplacement::Abandon() {
  if (path_.empty()) return;
  try {
    file_.Close();
  } catch (const TFileError&) {
    // The handle is gone all the same; the file is removed below.
  }
  env_->DeleteFile(path_);
  path_.clear();
  target_.clear();
}

}  // namespace archive
