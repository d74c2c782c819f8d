// SandboxEnv: the moved folders and fixed values, held files and recorded
// restart moves.
#include "support/sandbox_env.h"

#include <algorithm>

#include "common/ascii_case.h"
#include "common/code_page_bytes.h"

namespace test_support {

// Case is folded with the Western code page and "/" becomes "\", so "C:/Dir/A.TXT" and
// "c:\dir\a.txt" give one key; HoldFile, OpenFile, DeleteFile and MoveFile all reach held_ through
// it.
std::string SandboxEnv::HeldKey(const std::string& path) {
  std::string key = path;
  std::replace(key.begin(), key.end(), '/', '\\');
  return common::FoldAsciiCase(key, common::kCodePageWestern);
}

platform::SysError SandboxEnv::FreeSpace(const std::string& folder, uint64_t* bytes) {
  // With free_space unset the call goes to FaultEnv unchanged, so the base answers as it would
  // without this class.
  if (!free_space) return FaultEnv::FreeSpace(folder, bytes);
  *bytes = 0;
  // *bytes is zeroed first, so a missing folder reports 0 along with kErrorPathNotFound.
  if (GetFileAttributes(folder) == platform::kInvalidAttributes) {
    return platform::kErrorPathNotFound;
  }
  *bytes = *free_space;
  return platform::kErrorSuccess;
}

platform::SysError SandboxEnv::OpenFile(const std::string& path, platform::OpenMode mode,
                                        std::unique_ptr<platform::FileHandle>* file) {
  // Read-only opens pass even on held files; any other mode fails as another program's open handle
  // would, with *file emptied.
  if (mode != platform::OpenMode::kReadOnly && held_.count(HeldKey(path))) {
    file->reset();
    return platform::kErrorSharingViolation;
  }
  return FaultEnv::OpenFile(path, mode, file);
}

platform::SysError SandboxEnv::DeleteFile(const std::string& path) {
  const auto it = held_.find(HeldKey(path));
  if (it != held_.end()) {
    // A renamable hold answers kErrorAccessDenied, a plain one kErrorSharingViolation; in both
    // cases the base is never asked.
    return it->second ? platform::kErrorAccessDenied : platform::kErrorSharingViolation;
  }
  return FaultEnv::DeleteFile(path);
}

platform::SysError SandboxEnv::MoveFile(const std::string& from, const std::string& to,
                                        uint32_t flags) {
  // Once the source exists, a restart move is only recorded in scheduled: `to` is dropped, nothing
  // moves, and holds are untouched.
  if (flags & platform::kMoveDelayUntilReboot) {
    if (GetFileAttributes(from) == platform::kInvalidAttributes) {
      return platform::kErrorFileNotFound;
    }
    scheduled.push_back(from);
    return platform::kErrorSuccess;
  }
  const auto it = held_.find(HeldKey(from));
  if (it != held_.end() && !it->second) return platform::kErrorSharingViolation;
  const platform::SysError error = FaultEnv::MoveFile(from, to, flags);
  // On success the hold follows the file, still renamable: holding a.exe and moving it to b.exe
  // leaves b.exe held and a.exe free.
  if (error == platform::kErrorSuccess && it != held_.end()) {
    held_.erase(it);
    held_[HeldKey(to)] = true;
  }
  return error;
}

// Holding a path again overwrites its renamable flag; the path need not exist.
void SandboxEnv::HoldFile(const std::string& path, bool renamable) {
  held_[HeldKey(path)] = renamable;
}

}  // namespace test_support
