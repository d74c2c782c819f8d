// MemoryEnv and its file handle over a shared stored file.
#include "support/memory_env.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ascii_case.h"
#include "common/code_page_bytes.h"

namespace test_support {
namespace {

using platform::SysError;

// An open file: reads and writes at its own position, counted as a reader
// or writer of the stored file until closed.
class MemoryFile : public platform::FileHandle {
 public:
  // The reader and writer counts on the shared Stored are what OpenFile, DeleteFile, CopyFile and
  // MoveFile check for sharing violations.
  MemoryFile(std::shared_ptr<MemoryEnv::Stored> stored, bool writable)
      : stored_(std::move(stored)), writable_(writable) {
    ++(writable_ ? stored_->writers : stored_->readers);
  }
  // A handle that is destroyed without Close still releases its count. After an explicit Close,
  // this call only returns kErrorInvalidHandle, and that result is ignored.
  ~MemoryFile() override { Close(); }

  SysError Read(void* buffer, uint32_t count, uint32_t* read) override {
    *read = 0;
    if (!stored_) return platform::kErrorInvalidHandle;
    const std::string& bytes = stored_->bytes;
    // Reading at or past the end succeeds with 0 bytes. With 10 bytes stored, position 8 and count
    // 5, it reads 2.
    if (position_ < bytes.size()) {
      *read = static_cast<uint32_t>(std::min<size_t>(count, bytes.size() - position_));
      std::memcpy(buffer, bytes.data() + position_, *read);
      position_ += *read;
    }
    return platform::kErrorSuccess;
  }
  SysError Write(const void* buffer, uint32_t count, uint32_t* written) override {
    *written = 0;
    if (!stored_) return platform::kErrorInvalidHandle;
    if (!writable_) return platform::kErrorAccessDenied;
    std::string& bytes = stored_->bytes;
    // A write beyond the end, after a seek past it, fills the gap with zero bytes. With a size of
    // 4, position 6 and count 2, the file grows to 8 bytes and bytes 4 and 5 are zero.
    if (bytes.size() < position_ + count) bytes.resize(position_ + count, '\0');
    std::memcpy(&bytes[position_], buffer, count);
    position_ += count;
    *written = count;
    return platform::kErrorSuccess;
  }
  SysError Seek(int32_t distance, platform::SeekOrigin origin, uint32_t* position) override {
    if (!stored_) return platform::kErrorInvalidHandle;
    const int64_t base = origin == platform::SeekOrigin::kStart ? 0
                         : origin == platform::SeekOrigin::kCurrent
                             ? int64_t(position_)
                             : int64_t(stored_->bytes.size());
    // Only a negative result is refused; a position past the end is allowed and affects only later
    // reads and writes.
    if (base + distance < 0) return platform::kErrorNegativeSeek;
    position_ = static_cast<size_t>(base + distance);
    // A null position pointer is accepted, and then the new position is not reported.
    if (position) *position = static_cast<uint32_t>(position_);
    return platform::kErrorSuccess;
  }
  SysError GetSize(uint32_t* size) override {
    *size = 0;
    if (!stored_) return platform::kErrorInvalidHandle;
    *size = static_cast<uint32_t>(stored_->bytes.size());
    return platform::kErrorSuccess;
  }
  SysError GetDosTime(uint32_t* dos_time) override {
    *dos_time = 0;
    if (!stored_) return platform::kErrorInvalidHandle;
    *dos_time = stored_->dos_time;
    return platform::kErrorSuccess;
  }
  // Needs a handle opened for writing, as the system does.
  SysError SetDosTime(uint32_t dos_time) override {
    if (!stored_) return platform::kErrorInvalidHandle;
    if (!writable_) return platform::kErrorAccessDenied;
    stored_->dos_time = dos_time;
    return platform::kErrorSuccess;
  }
  SysError Close() override {
    if (!stored_) return platform::kErrorInvalidHandle;
    // Undoes the constructor's count; the stored bytes live on in the env's maps.
    --(writable_ ? stored_->writers : stored_->readers);
    stored_.reset();
    return platform::kErrorSuccess;
  }

 private:
  std::shared_ptr<MemoryEnv::Stored> stored_;  // null once closed
  bool writable_;
  size_t position_ = 0;
};

// A file counts as open while any handle of either kind remains.
bool IsOpen(const MemoryEnv::Stored& stored) { return stored.readers + stored.writers > 0; }

// Whether `name` matches `wildcard` ("*" any run, "?" any one character);
// both are folded already.
bool Matches(const char* wildcard, const char* name) {
  if (*wildcard == '\0') return *name == '\0';
  // First tries letting "*" match nothing, then lets it take one more character. For example,
  // "a*c" against "abc" fails with an empty run and succeeds once the "*" takes "b".
  if (*wildcard == '*')
    return Matches(wildcard + 1, name) || (*name && Matches(wildcard, name + 1));
  // A literal character or "?" needs a character of the name; running out of name fails.
  return *name && (*wildcard == '?' || *wildcard == *name) && Matches(wildcard + 1, name + 1);
}

// The part of `key` after its last "\".
std::string LastPart(const std::string& key) { return key.substr(key.find_last_of('\\') + 1); }

}  // namespace

std::string MemoryEnv::Key(const std::string& path) const {
  // Every lookup goes through this key, so spellings that differ only in slash direction, trailing
  // backslashes or ASCII case reach the same entry. The code page used for folding depends on
  // lcid.
  std::string key = path;
  std::replace(key.begin(), key.end(), '/', '\\');
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return common::FoldAsciiCase(
      key, lcid == 0x0411 ? common::kCodePageJapanese : common::kCodePageWestern);
}

std::string MemoryEnv::ParentKey(const std::string& key) {
  const size_t last = key.find_last_of('\\');
  // "x:\dir\f" gives "x:\dir", and a key without a backslash, such as "x:", gives "".
  return last == std::string::npos ? "" : key.substr(0, last);
}

bool MemoryEnv::IsFolder(const std::string& key) const {
  // A drive root, meaning a key that ends in ":" and has no backslash, counts as a folder without
  // ever being added.
  return folders_.count(key) != 0 ||
         (!key.empty() && key.back() == ':' && key.find('\\') == std::string::npos);
}

bool MemoryEnv::ParentExists(const std::string& key) const {
  const std::string parent = ParentKey(key);
  // A key with no backslash has no parent, so a bare name can never be opened or created.
  return !parent.empty() && IsFolder(parent);
}

SysError MemoryEnv::Missing(const std::string& key) const {
  // Picks the system's distinction: the file is missing from an existing folder, or the folder
  // itself is missing.
  return ParentExists(key) ? platform::kErrorFileNotFound : platform::kErrorPathNotFound;
}

bool MemoryEnv::HasChildren(const std::string& key) const {
  // names_ holds both files and folders, so any entry directly inside the folder counts.
  for (const auto& entry : names_) {
    if (ParentKey(entry.first) == key) return true;
  }
  return false;
}

MemoryEnv::MemoryEnv() { AddFolder(kSystemFolder); }

// Missing parent folders are created from the caller's spelling so names_ keeps their case. An
// existing entry is replaced by a fresh Stored, so handles still open on the old one keep the old
// bytes.
void MemoryEnv::AddFile(const std::string& path, const std::string& bytes) {
  const std::string key = Key(path);
  if (!ParentKey(key).empty()) AddFolder(path.substr(0, path.find_last_of("\\/")));
  auto stored = std::make_shared<Stored>();
  stored->bytes = bytes;
  files_[key] = stored;
  names_[key] = LastPart(path);
}

void MemoryEnv::AddFolder(const std::string& path) {
  std::string trimmed = path;
  while (!trimmed.empty() && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
  const std::string key = Key(trimmed);
  // Stops the recursion at an empty key, at a drive root, or at any folder that already exists.
  if (key.empty() || IsFolder(key)) return;
  const size_t cut = trimmed.find_last_of("\\/");
  // Parents are added first, so the folder's parent exists before the folder.
  if (cut != std::string::npos) AddFolder(trimmed.substr(0, cut));
  folders_.insert(key);
  names_[key] = cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

bool MemoryEnv::HasFile(const std::string& path) const { return files_.count(Key(path)) != 0; }

bool MemoryEnv::HasFolder(const std::string& path) const { return folders_.count(Key(path)) != 0; }

SysError MemoryEnv::OpenFile(const std::string& path, platform::OpenMode mode,
                             std::unique_ptr<platform::FileHandle>* file) {
  file->reset();
  const std::string key = Key(path);
  // The order of the checks sets the error: a folder is refused before the parent is checked, and
  // the parent is checked before the file's existence.
  if (IsFolder(key)) return platform::kErrorAccessDenied;
  if (!ParentExists(key)) return platform::kErrorPathNotFound;
  // Every mode except kReadOnly opens for writing.
  const bool writable = mode != platform::OpenMode::kReadOnly;
  auto it = files_.find(key);
  if (it == files_.end()) {
    // Only the two opening modes need the file to exist; the create modes add an empty one.
    if (mode == platform::OpenMode::kReadOnly || mode == platform::OpenMode::kReadWrite) {
      return platform::kErrorFileNotFound;
    }
    it = files_.emplace(key, std::make_shared<Stored>()).first;
    names_[key] = LastPart(path);
  } else {
    Stored& stored = *it->second;
    if (mode == platform::OpenMode::kCreateNew) return platform::kErrorFileExists;
    if (writable && (stored.attributes & platform::kAttributeReadOnly)) {
      return platform::kErrorAccessDenied;
    }
    // A writer excludes every other open, and a writable open is refused while any reader remains;
    // readers may share.
    if (stored.writers > 0 || (writable && stored.readers > 0)) {
      return platform::kErrorSharingViolation;
    }
    // Truncation happens only after every refusal check, so a refused open leaves the bytes
    // intact.
    if (mode == platform::OpenMode::kCreateAlways) stored.bytes.clear();
  }
  *file = std::make_unique<MemoryFile>(it->second, writable);
  return platform::kErrorSuccess;
}

uint32_t MemoryEnv::GetFileAttributes(const std::string& path) {
  const std::string key = Key(path);
  const auto it = files_.find(key);
  if (it != files_.end()) return it->second->attributes;
  // Files are looked up first, and anything else, including a drive root, reports as a folder or
  // not at all.
  return IsFolder(key) ? platform::kAttributeDirectory : platform::kInvalidAttributes;
}

SysError MemoryEnv::SetFileAttributes(const std::string& path, uint32_t attributes) {
  const std::string key = Key(path);
  const auto it = files_.find(key);
  // Setting attributes on a folder succeeds and changes nothing.
  if (it == files_.end()) return IsFolder(key) ? platform::kErrorSuccess : Missing(key);
  // Only read-only and hidden are kept, and a result of 0 becomes kAttributeNormal; attributes
  // that contain neither of them store as normal.
  attributes &= platform::kAttributeReadOnly | platform::kAttributeHidden;
  it->second->attributes = attributes ? attributes : platform::kAttributeNormal;
  return platform::kErrorSuccess;
}

SysError MemoryEnv::DeleteFile(const std::string& path) {
  // Counted before any check, so failed deletes are included.
  ++delete_calls;
  const std::string key = Key(path);
  if (IsFolder(key)) return platform::kErrorAccessDenied;
  const auto it = files_.find(key);
  if (it == files_.end()) return Missing(key);
  if (it->second->attributes & platform::kAttributeReadOnly) return platform::kErrorAccessDenied;
  if (IsOpen(*it->second)) return platform::kErrorSharingViolation;
  files_.erase(it);
  names_.erase(key);
  return platform::kErrorSuccess;
}

SysError MemoryEnv::CreateDirectory(const std::string& path) {
  const std::string key = Key(path);
  // The test switch refuses every creation before any other check.
  if (fail_create_directory) return platform::kErrorAccessDenied;
  if (IsFolder(key) || files_.count(key)) return platform::kErrorAlreadyExists;
  // Unlike AddFolder, this creates only one level, and the parent must exist.
  if (!ParentExists(key)) return platform::kErrorPathNotFound;
  folders_.insert(key);
  names_[key] = LastPart(path);
  return platform::kErrorSuccess;
}

SysError MemoryEnv::RemoveDirectory(const std::string& path) {
  const std::string key = Key(path);
  // Only added folders qualify, so a drive root reports path not found.
  if (!folders_.count(key)) return platform::kErrorPathNotFound;
  if (HasChildren(key)) return platform::kErrorDirNotEmpty;
  folders_.erase(key);
  names_.erase(key);
  return platform::kErrorSuccess;
}

SysError MemoryEnv::CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  const std::string from_key = Key(from);
  if (IsFolder(from_key)) return platform::kErrorAccessDenied;
  const auto source = files_.find(from_key);
  if (source == files_.end()) return Missing(from_key);
  // Readers of the source do not block a copy; a writer does.
  if (source->second->writers > 0) return platform::kErrorSharingViolation;
  const std::string key = Key(to);
  if (IsFolder(key)) return platform::kErrorAccessDenied;
  if (!ParentExists(key)) return platform::kErrorPathNotFound;
  const auto target = files_.find(key);
  if (target != files_.end()) {
    if (fail_if_exists) return platform::kErrorFileExists;
    if (target->second->attributes & platform::kAttributeReadOnly) {
      return platform::kErrorAccessDenied;
    }
    if (IsOpen(*target->second)) return platform::kErrorSharingViolation;
  }
  // The copy is a separate Stored, so a later write to either file leaves the other unchanged.
  // Copying the struct also copies the source's open counts, so they are reset here.
  auto copy = std::make_shared<Stored>(*source->second);
  copy->readers = copy->writers = 0;
  files_[key] = copy;
  names_[key] = LastPart(to);
  return platform::kErrorSuccess;
}

SysError MemoryEnv::MoveFile(const std::string& from, const std::string& to, uint32_t flags) {
  if (flags & platform::kMoveDelayUntilReboot) return platform::kErrorNotSupported;
  const std::string from_key = Key(from);
  const std::string key = Key(to);
  const auto source = files_.find(from_key);
  const bool folder = folders_.count(from_key) != 0;
  if (source == files_.end() && !folder) return Missing(from_key);
  if (source != files_.end() && IsOpen(*source->second)) return platform::kErrorSharingViolation;
  if (!ParentExists(key)) return platform::kErrorPathNotFound;
  // Changing only the case or slashes of a name updates its spelling and leaves the entry in
  // place.
  if (key == from_key) {  // a new spelling of the same name
    names_[key] = LastPart(to);
    return platform::kErrorSuccess;
  }
  const auto target = files_.find(key);
  if (IsFolder(key) || target != files_.end()) {
    if (!(flags & platform::kMoveReplaceExisting)) return platform::kErrorAlreadyExists;
    // The target can be replaced only when both are files and the target is neither read-only nor
    // open; a folder is never replaced and never replaces anything.
    if (IsFolder(key) || folder || (target->second->attributes & platform::kAttributeReadOnly) ||
        IsOpen(*target->second)) {
      return platform::kErrorAccessDenied;
    }
  }
  if (!folder) {
    // The same Stored moves, keeping its bytes, time and attributes.
    std::shared_ptr<Stored> stored = source->second;
    files_.erase(source);
    names_.erase(from_key);
    files_[key] = stored;
    names_[key] = LastPart(to);
    return platform::kErrorSuccess;
  }
  // Refuses a move into the folder's own subtree, such as "x:\a" to "x:\a\b".
  if (key.compare(0, from_key.size() + 1, from_key + "\\") == 0) {
    return platform::kErrorInvalidParameter;  // into itself
  }
  // A folder takes everything inside it along.
  const std::string prefix = from_key + "\\";
  // Every file inside the folder is checked before anything changes, so a refused move leaves all
  // maps untouched.
  for (const auto& [inner, stored] : std::map<std::string, std::shared_ptr<Stored>>(files_)) {
    if (inner.compare(0, prefix.size(), prefix) != 0) continue;
    if (IsOpen(*stored)) return platform::kErrorSharingViolation;
  }
  std::map<std::string, std::shared_ptr<Stored>> files;
  std::set<std::string> folders;
  std::map<std::string, std::string> names;
  // For a move from "x:\a" to "x:\c", "x:\a\f" becomes "x:\c\f", while "x:\ab" stays the same
  // because the prefix ends in a backslash.
  const auto renamed = [&](const std::string& inner) {
    if (inner == from_key) return key;
    if (inner.compare(0, prefix.size(), prefix) == 0) return key + inner.substr(from_key.size());
    return inner;
  };
  for (const auto& [inner, stored] : files_) files[renamed(inner)] = stored;
  for (const std::string& inner : folders_) folders.insert(renamed(inner));
  for (const auto& [inner, name] : names_) names[renamed(inner)] = name;
  // The moved folder takes the spelling of the destination.
  names[key] = LastPart(to);
  // The new maps are built in full and then swapped in, so the whole tree moves in one step.
  files_.swap(files);
  folders_.swap(folders);
  names_.swap(names);
  return platform::kErrorSuccess;
}

SysError MemoryEnv::FindFiles(const std::string& pattern, std::vector<platform::FoundFile>* found) {
  found->clear();
  const std::string key = Key(pattern);
  const std::string folder = ParentKey(key);
  // The pattern's folder must exist; a bare pattern with no folder part fails.
  if (folder.empty() || !IsFolder(folder)) return platform::kErrorPathNotFound;
  std::string wildcard = LastPart(key);
  // "*.*" matches every name, also names without a dot.
  if (wildcard == "*.*") wildcard = "*";
  for (const auto& [inner, name] : names_) {
    // The wildcard and the names are both taken from folded keys, so matching ignores case.
    // Results come in key order and carry the stored spelling.
    if (ParentKey(inner) != folder || !Matches(wildcard.c_str(), LastPart(inner).c_str())) continue;
    found->push_back({name, GetFileAttributes(inner)});
  }
  return platform::kErrorSuccess;
}

SysError MemoryEnv::FreeSpace(const std::string& folder, uint64_t* bytes) {
  *bytes = 0;
  // Any existing folder, drive roots included, reports the same free_space value.
  if (!IsFolder(Key(folder))) return platform::kErrorPathNotFound;
  *bytes = free_space;
  return platform::kErrorSuccess;
}

std::string MemoryEnv::FormatLocalTime(const platform::LocalTime& time,
                                       platform::TimeTextFormat format) {
  // An invalid time yields an empty string.
  if (!platform::IsValidLocalTime(time)) return "";
  char text[32];
  // Both formats are fixed and do not depend on any locale, so tests can compare the exact text.
  if (format == platform::TimeTextFormat::kShortDate) {
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", time.year, time.month, time.day);
  } else {
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", time.hour, time.minute, time.second);
  }
  return text;
}

}  // namespace test_support
