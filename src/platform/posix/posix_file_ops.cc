// Copy, rename and folder listing for the posix Env. A copy is written to a
// file of its own and takes the source's permissions and modification time
// at the end, as the Windows copy keeps attributes and last-write time. The
// Windows rule that a read-only file cannot be replaced holds here too.
#include "platform/posix/posix_file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_error.h"

namespace platform {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

SysError CopyBytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FromErrno(errno);
    if (n == 0) return kErrorSuccess;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return FromErrno(errno);
      done += w;
    }
  }
}

}  // namespace

uint32_t PosixAttributes(mode_t mode) {
  uint32_t attributes = (mode & kWriteBits) == 0 ? kAttributeReadOnly : 0;
  if (S_ISDIR(mode)) attributes |= kAttributeDirectory;
  return attributes ? attributes : kAttributeNormal;
}

uint32_t PosixPathAttributes(const std::string& posix_path) {
  struct stat info;
  if (lstat(posix_path.c_str(), &info) != 0) return kInvalidAttributes;
  if (!S_ISLNK(info.st_mode)) return PosixAttributes(info.st_mode);
  struct stat target;
  uint32_t attributes =
      stat(posix_path.c_str(), &target) == 0 ? PosixAttributes(target.st_mode) : kAttributeNormal;
  if (attributes == kAttributeNormal) attributes = 0;
  return attributes | kAttributeReparsePoint;
}

SysError CopyPosixFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  struct stat source_info;
  Descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return FromErrnoForPath(errno, from);
  if (fstat(source.get(), &source_info) != 0) return FromErrno(errno);
  if (S_ISDIR(source_info.st_mode)) return kErrorAccessDenied;
  struct stat target_info;
  if (lstat(to.c_str(), &target_info) == 0) {
    if (fail_if_exists) return kErrorFileExists;
    if (S_ISDIR(target_info.st_mode) || (target_info.st_mode & kWriteBits) == 0) {
      return kErrorAccessDenied;
    }
  }
  // An existing target is replaced by a new file, never written through: a
  // link planted at the target leaves what it points to alone.
  unlink(to.c_str());
  Descriptor target(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (target.get() < 0) return FromErrnoForPath(errno, to);
  SysError error = CopyBytes(source.get(), target.get());
  struct timespec times[2] = {source_info.st_atim, source_info.st_mtim};
  if (error == kErrorSuccess && futimens(target.get(), times) != 0) error = FromErrno(errno);
  if (error == kErrorSuccess && fchmod(target.get(), source_info.st_mode & 07777) != 0) {
    error = FromErrno(errno);
  }
  if (error != kErrorSuccess) unlink(to.c_str());
  return error;
}

SysError MovePosixFile(const std::string& from, const std::string& to, uint32_t flags) {
  if (flags & kMoveDelayUntilReboot) return kErrorNotSupported;
  struct stat info;
  if (lstat(from.c_str(), &info) != 0) return FromErrnoForPath(errno, from);
  if (lstat(to.c_str(), &info) == 0) {
    if (!(flags & kMoveReplaceExisting)) return kErrorAlreadyExists;
    if (S_ISDIR(info.st_mode) || (info.st_mode & kWriteBits) == 0) return kErrorAccessDenied;
  }
  if (rename(from.c_str(), to.c_str()) != 0) return FromErrnoForPath(errno, to);
  return kErrorSuccess;
}

SysError FindPosixFiles(const std::string& pattern, std::vector<FoundFile>* found) {
  found->clear();
  size_t cut = pattern.find_last_of('/');
  std::string folder = cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
  std::string wildcard = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  // "*.*" matches every name on Windows, also names without a dot.
  if (wildcard == "*.*") wildcard = "*";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound : FromErrno(errno);
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(wildcard.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) != 0) {
      continue;
    }
    uint32_t attributes = PosixPathAttributes(folder + name);
    if (attributes == kInvalidAttributes) continue;
    found->push_back({name, attributes});
  }
  closedir(dir);
  return kErrorSuccess;
}

}  // namespace platform
