// The in-memory Env of the language tests.
#include "lang/memory_env.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace lang_test {
namespace {

// A read-only handle over a copy of a file's bytes.
class MemoryFile : public platform::FileHandle {
 public:
  // The handle holds its own string and a position starting at 0. Each OpenFile therefore gets an
  // independent read position over the bytes held at that moment.
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  platform::SysError Read(void* buffer, uint32_t count, uint32_t* read) override {
    // The read is limited to what remains. For example, with 10 bytes at position 8, a count of 5
    // reads 2. At the end, n is 0 and the call still succeeds with *read set to 0.
    const size_t n = std::min<size_t>(count, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    *read = static_cast<uint32_t>(n);
    return platform::kErrorSuccess;
  }
  platform::SysError Write(const void*, uint32_t, uint32_t* written) override {
    *written = 0;
    // Handles only read: every write reports zero bytes written and access denied.
    return platform::kErrorAccessDenied;
  }
  platform::SysError Seek(int32_t distance, platform::SeekOrigin origin,
                          uint32_t* position) override {
    // Any origin other than start or current is measured from the size.
    const int64_t base = origin == platform::SeekOrigin::kStart     ? 0
                         : origin == platform::SeekOrigin::kCurrent ? int64_t(position_)
                                                                    : int64_t(bytes_.size());
    // A target before the start is refused, and the position is left unchanged.
    if (base + distance < 0) return platform::kErrorNegativeSeek;
    // Targets past the end are clamped to the size. For example, size 100 at position 80 with
    // Seek(+50, kCurrent) gives 100, and the next Read returns 0 bytes.
    position_ = static_cast<size_t>(std::min<int64_t>(base + distance, bytes_.size()));
    if (position) *position = static_cast<uint32_t>(position_);
    return platform::kErrorSuccess;
  }
  platform::SysError GetSize(uint32_t* size) override {
    *size = static_cast<uint32_t>(bytes_.size());
    return platform::kErrorSuccess;
  }
  // Every file reports DOS time 0.
  platform::SysError GetDosTime(uint32_t* dos_time) override {
    *dos_time = 0;
    return platform::kErrorSuccess;
  }
  platform::SysError SetDosTime(uint32_t) override { return platform::kErrorAccessDenied; }
  platform::SysError Close() override { return platform::kErrorSuccess; }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

}  // namespace

// Normalises a path into the key used by both maps. For example, "C:/App/Dict.SIL/" becomes
// "c:\app\dict.sil", and "C:\" becomes "c:".
std::string MemoryEnv::Key(const std::string& path) {
  std::string key = path;
  for (char& c : key) c = c == '/' ? '\\' : static_cast<char>(std::tolower((unsigned char)c));
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

// The parent is everything before the last backslash. It must be a drive ("c:") or a recorded
// folder. A key with no backslash, such as "c:", has no parent and gives false.
bool MemoryEnv::ParentExists(const std::string& key) const {
  const size_t last = key.find_last_of('\\');
  if (last == std::string::npos) return false;
  const std::string parent = key.substr(0, last);
  return parent.back() == ':' || folders_.count(parent) != 0;
}

// The file is stored or overwritten without checking that its folder exists.
void MemoryEnv::AddFile(const std::string& path, const std::string& bytes) {
  files_[Key(path)] = bytes;
}

void MemoryEnv::AddFolder(const std::string& path) { folders_.insert(Key(path)); }

bool MemoryEnv::HasFile(const std::string& path) const { return files_.count(Key(path)) != 0; }

bool MemoryEnv::HasFolder(const std::string& path) const { return folders_.count(Key(path)) != 0; }

platform::SysError MemoryEnv::OpenFile(const std::string& path, platform::OpenMode mode,
                                       std::unique_ptr<platform::FileHandle>* file) {
  // Only read-only opens succeed. Any other mode, including create, is denied.
  if (mode != platform::OpenMode::kReadOnly) return platform::kErrorAccessDenied;
  const auto it = files_.find(Key(path));
  if (it == files_.end()) return platform::kErrorFileNotFound;
  *file = std::make_unique<MemoryFile>(it->second);
  return platform::kErrorSuccess;
}

// Files are checked first. A bare drive key such as "c:" counts as a directory even if no folder
// was added.
uint32_t MemoryEnv::GetFileAttributes(const std::string& path) {
  const std::string key = Key(path);
  if (files_.count(key)) return platform::kAttributeNormal;
  if (folders_.count(key) || (!key.empty() && key.back() == ':')) {
    return platform::kAttributeDirectory;
  }
  return platform::kInvalidAttributes;
}

platform::SysError MemoryEnv::SetFileAttributes(const std::string&, uint32_t) {
  return platform::kErrorAccessDenied;
}

platform::SysError MemoryEnv::DeleteFile(const std::string& path) {
  // The counter is raised before the lookup, so deletes of missing files are counted too.
  ++delete_calls;
  return files_.erase(Key(path)) ? platform::kErrorSuccess : platform::kErrorFileNotFound;
}

platform::SysError MemoryEnv::CreateDirectory(const std::string& path) {
  const std::string key = Key(path);
  // The failure switch is checked first, so it wins even when the folder exists or its parent is
  // missing.
  if (fail_create_directory) return platform::kErrorAccessDenied;
  // A name already used by a file or a folder is refused before the parent is checked.
  if (folders_.count(key) || files_.count(key)) return platform::kErrorAlreadyExists;
  if (!ParentExists(key)) return platform::kErrorPathNotFound;
  folders_.insert(key);
  return platform::kErrorSuccess;
}

platform::SysError MemoryEnv::RemoveDirectory(const std::string& path) {
  // Only the folder's own name is removed. Files and folders under it stay in the maps.
  return folders_.erase(Key(path)) ? platform::kErrorSuccess : platform::kErrorPathNotFound;
}

platform::SysError MemoryEnv::CopyFile(const std::string& from, const std::string& to,
                                       bool fail_if_exists) {
  const auto source = files_.find(Key(from));
  if (source == files_.end()) return platform::kErrorFileNotFound;
  const std::string key = Key(to);
  // An existing target blocks only when fail_if_exists is set. Otherwise the copy overwrites it.
  if (fail_if_exists && files_.count(key)) return platform::kErrorFileExists;
  if (!ParentExists(key)) return platform::kErrorPathNotFound;
  files_[key] = source->second;
  return platform::kErrorSuccess;
}

platform::SysError MemoryEnv::MoveFile(const std::string& from, const std::string& to,
                                       uint32_t flags) {
  // Delayed moves are refused before any lookup.
  if (flags & platform::kMoveDelayUntilReboot) return platform::kErrorNotSupported;
  const auto source = files_.find(Key(from));
  if (source == files_.end()) return platform::kErrorFileNotFound;
  const std::string key = Key(to);
  if (files_.count(key) && !(flags & platform::kMoveReplaceExisting)) {
    return platform::kErrorAlreadyExists;
  }
  if (!ParentExists(key)) return platform::kErrorPathNotFound;
  // The bytes are taken out before the source is erased. With kMoveReplaceExisting and the same
  // source and target key, erase and reinsert leave the file as it was.
  std::string bytes = std::move(source->second);
  files_.erase(source);
  files_[key] = std::move(bytes);
  return platform::kErrorSuccess;
}

platform::SysError MemoryEnv::FindFiles(const std::string&,
                                        std::vector<platform::FoundFile>* found) {
  // The output is emptied before the call reports that listing is not supported.
  found->clear();
  return platform::kErrorNotSupported;
}

}  // namespace lang_test
