// TempFolder: per-test scratch folders through the Env.
#include "support/temp_folder.h"

#include <atomic>
#include <memory>

namespace test_support {

TempFolder::TempFolder(platform::Env* env) : env_(env) {
  // serial is shared by every TempFolder in the process, so two folders made under an Env whose
  // Now and Random always return 0 still get different names.
  static std::atomic<int> serial{0};
  // Up to 100 names are tried; any CreateDirectory failure, not only a taken name, moves on to the
  // next.
  for (int attempt = 0; attempt < 100; ++attempt) {
    folder_ = env_->TempPath() + "tr_test_" + std::to_string(env_->Now()) + "_" +
              std::to_string(env_->Random()) + "_" + std::to_string(serial++);
    if (env_->CreateDirectory(folder_) == platform::kErrorSuccess) return;
  }
  // After 100 failures Folder() is empty and the destructor removes no folder.
  folder_.clear();
}

TempFolder::~TempFolder() {
  // The read-only attribute is cleared first so DeleteFile is not refused; results are ignored, so
  // a name never written to is simply passed over.
  for (const std::string& file : files_) {
    env_->SetFileAttributes(file, platform::kAttributeNormal);
    env_->DeleteFile(file);
  }
  // The folder goes last, once its named files are gone.
  if (!folder_.empty()) env_->RemoveDirectory(folder_);
}

std::string TempFolder::Path(const std::string& name) {
  // Every call records the path, even a name given twice, and the destructor then deletes it
  // twice.
  std::string path = folder_ + "\\" + name;
  files_.push_back(path);
  return path;
}

std::string TempFolder::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = Path(name);
  WriteWholeFile(env_, path, bytes.data(), bytes.size());
  return path;
}

bool WriteWholeFile(platform::Env* env, const std::string& path, const void* bytes, size_t size) {
  std::unique_ptr<platform::FileHandle> file;
  if (env->OpenFile(path, platform::OpenMode::kCreateAlways, &file) != 0) return false;
  uint32_t written = 0;
  // ok needs both a zero result and every byte written; Close runs either way so the handle is
  // released.
  bool ok = file->Write(bytes, static_cast<uint32_t>(size), &written) == 0 && written == size;
  return file->Close() == 0 && ok;
}

std::vector<uint8_t> ReadWholeFile(platform::Env* env, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::unique_ptr<platform::FileHandle> file;
  uint32_t size = 0;
  if (env->OpenFile(path, platform::OpenMode::kReadOnly, &file) != 0) return bytes;
  // If the size cannot be had, an empty vector comes back; a short read shrinks the vector to what
  // was read, so a 10-byte file read as 6 yields 6 bytes.
  if (file->GetSize(&size) == 0) {
    bytes.resize(size);
    uint32_t read = 0;
    file->Read(bytes.data(), size, &read);
    bytes.resize(read);
  }
  file->Close();
  return bytes;
}

std::vector<uint8_t> TempFolder::ReadFile(const std::string& path) {
  return ReadWholeFile(env_, path);
}

}  // namespace test_support
