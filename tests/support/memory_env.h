// An Env that keeps its files and folders in memory, for tests that need no
// disk: paths are compared without regard to ASCII letter case, with "/"
// taken as "\" and trailing separators ignored, and drive roots ("C:")
// always exist. Files are opened, shared, read, written, stamped, copied,
// renamed and listed as on Windows. Its clocks stand still, it expands no
// variables, and its temporary folder and locale are settable; the
// temporary folder exists only once a test adds it.
#ifndef SUPPORT_MEMORY_ENV_H_
#define SUPPORT_MEMORY_ENV_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"

namespace test_support {

class MemoryEnv : public platform::Env {
 public:
  // One stored file; open handles share it.
  struct Stored {
    std::string bytes;
    uint32_t attributes = platform::kAttributeNormal;
    uint32_t dos_time = 0;
    int readers = 0;
    int writers = 0;
  };

  // Starts with the Windows and system folders, and nothing else.
  MemoryEnv();

  // Puts a file at `path`, with every folder on the way.
  void AddFile(const std::string& path, const std::string& bytes);
  // Creates the folder `path` with every folder on the way.
  void AddFolder(const std::string& path);
  bool HasFile(const std::string& path) const;
  bool HasFolder(const std::string& path) const;

  std::string temp_path = "C:\\Temp\\";
  uint32_t lcid = 0x0409;
  // Makes every folder creation fail with kErrorAccessDenied.
  bool fail_create_directory = false;
  // Calls of DeleteFile so far, failed ones included.
  int delete_calls = 0;
  // What FreeSpace reports for any existing folder.
  uint64_t free_space = uint64_t{1} << 30;

  platform::SysError OpenFile(const std::string& path, platform::OpenMode mode,
                              std::unique_ptr<platform::FileHandle>* file) override;
  uint32_t GetFileAttributes(const std::string& path) override;
  platform::SysError SetFileAttributes(const std::string& path, uint32_t attributes) override;
  platform::SysError DeleteFile(const std::string& path) override;
  platform::SysError CreateDirectory(const std::string& path) override;
  platform::SysError RemoveDirectory(const std::string& path) override;
  platform::SysError CopyFile(const std::string& from, const std::string& to,
                              bool fail_if_exists) override;
  // Renames files and folders; there is no restart to leave a move to
  // (kErrorNotSupported).
  platform::SysError MoveFile(const std::string& from, const std::string& to,
                              uint32_t flags) override;
  platform::SysError FindFiles(const std::string& pattern,
                               std::vector<platform::FoundFile>* found) override;
  platform::SysError FreeSpace(const std::string& folder, uint64_t* bytes) override;
  bool ExpandVariables(const std::string&, std::string*) override { return false; }
  std::string WindowsFolder() override { return kWindowsFolder; }
  std::string SystemFolder() override { return kSystemFolder; }
  std::string TempPath() override { return temp_path; }
  uint32_t SystemDefaultLcid() override { return lcid; }
  uint32_t AnsiCodePage() override { return lcid == 0x0411 ? 932 : 1252; }
  uint32_t TickCount() override { return 0; }
  int Random() override { return 0; }
  int64_t Now() override { return 0; }
  std::string LocalTimeText() override { return "Thu Jan  1 00:00:00 1970\n"; }
  platform::LocalTime CurrentLocalTime() override { return {1970, 1, 1}; }
  // The posix layout, "1970-01-01" and "00:00:00".
  std::string FormatLocalTime(const platform::LocalTime& time,
                              platform::TimeTextFormat format) override;

 private:
  static constexpr char kWindowsFolder[] = "C:\\WINDOWS";
  static constexpr char kSystemFolder[] = "C:\\WINDOWS\\system32";

  // A path as a key of the maps below.
  std::string Key(const std::string& path) const;
  // The key of the folder that holds `key` ("" for a drive root).
  static std::string ParentKey(const std::string& key);
  // Whether `key` is an existing folder or a drive root.
  bool IsFolder(const std::string& key) const;
  // Whether the folder that holds `key` exists.
  bool ParentExists(const std::string& key) const;
  // kErrorFileNotFound when the folder of `key` exists, else kErrorPathNotFound.
  platform::SysError Missing(const std::string& key) const;
  // Whether some file or folder lies inside the folder `key`.
  bool HasChildren(const std::string& key) const;

  // Key -> the file, and key -> its name as it was first written.
  std::map<std::string, std::shared_ptr<Stored>> files_;
  std::map<std::string, std::string> names_;
  std::set<std::string> folders_;
};

}  // namespace test_support

#endif  // SUPPORT_MEMORY_ENV_H_
