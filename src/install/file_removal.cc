// Deleting and setting aside files; see file_removal.h.
#include "install/file_removal.h"

#include "install/install_paths.h"

namespace install {
namespace {

constexpr char kAsideSuffix[] = ".~del";
constexpr char kWorkingCopySuffix[] = ".~new";
// SetAside tries at most this many names: n = 1 gives ".~del", and n = 2 to 9 give ".~del2" to
// ".~del9", the same range IsLeftoverName accepts.
constexpr int kAsideNames = 9;

}  // namespace

// Only the text after the last dot counts: "a.dll.~del3" leaves number "3" and passes, while
// "a.~del10" leaves "10" and ".~del1" leaves "1", and both fail.
bool IsLeftoverName(const std::string& name) {
  size_t suffix = name.rfind('.');
  if (suffix == std::string::npos) return false;
  std::string tail = name.substr(suffix);
  if (SameName(tail, kWorkingCopySuffix)) return true;
  size_t length = sizeof kAsideSuffix - 1;
  if (tail.size() < length || !SameName(tail.substr(0, length), kAsideSuffix)) return false;
  std::string number = tail.substr(length);
  return number.empty() || (number.size() == 1 && number[0] >= '2' && number[0] <= '9');
}

std::string WorkingCopyName(const std::string& path) { return path + kWorkingCopySuffix; }

platform::SysError DeleteFileNow(platform::Env* env, const std::string& path) {
  platform::SysError error = env->DeleteFile(path);
  // Only access-denied can come from the read-only attribute, so any other result, success or a
  // missing file included, is returned unchanged.
  if (error != platform::kErrorAccessDenied) return error;
  uint32_t attributes = env->GetFileAttributes(path);
  if (attributes == platform::kInvalidAttributes ||
      (attributes & platform::kAttributeReadOnly) == 0 ||
      (attributes & platform::kAttributeDirectory) != 0) {
    return error;
  }
  if (env->SetFileAttributes(path, platform::kAttributeNormal) != platform::kErrorSuccess) {
    return error;
  }
  error = env->DeleteFile(path);
  // The file's own attributes are put back so that a failed second try leaves it read-only as
  // before, and the caller sees that second error.
  if (error != platform::kErrorSuccess) env->SetFileAttributes(path, attributes);
  return error;
}

bool IsGone(platform::SysError error) {
  return error == platform::kErrorSuccess || error == platform::kErrorFileNotFound ||
         error == platform::kErrorPathNotFound;
}

platform::SysError SetAside(platform::Env* env, const std::string& path, std::string* aside) {
  aside->clear();
  platform::SysError error = platform::kErrorAlreadyExists;
  for (int n = 1; n <= kAsideNames; ++n) {
    std::string candidate = path + kAsideSuffix + (n == 1 ? "" : std::to_string(n));
    // A name that is too long is reported at once and not tried.
    if (!FitsPath(candidate)) return platform::kErrorFilenameTooLong;
    error = env->MoveFile(path, candidate, 0);
    if (error == platform::kErrorSuccess) {
      *aside = candidate;
      return error;
    }
    // Only a taken name moves on to the next candidate; any other failure, such as a missing or
    // locked file, ends the search with that error.
    if (error != platform::kErrorAlreadyExists && error != platform::kErrorFileExists) break;
  }
  return error;
}

}  // namespace install
