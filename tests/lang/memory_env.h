// An in-memory Env for the language tests: files and folders in maps, a
// settable temporary folder and locale, and a switch that makes every folder
// creation fail. Paths are compared without regard to case, with "/" taken
// as "\" and trailing separators ignored; drive roots ("C:") always exist.
// Files can only be opened for reading; tests put files in with AddFile, and
// copies and renames move whole files between paths.
#ifndef TESTS_LANG_MEMORY_ENV_H_
#define TESTS_LANG_MEMORY_ENV_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"

namespace lang_test {

class MemoryEnv : public platform::Env {
 public:
  void AddFile(const std::string& path, const std::string& bytes);
  void AddFolder(const std::string& path);
  bool HasFile(const std::string& path) const;
  bool HasFolder(const std::string& path) const;

  std::string temp_path = "C:\\Temp\\";
  uint32_t lcid = 0x0409;
  bool fail_create_directory = false;
  int delete_calls = 0;

  platform::SysError OpenFile(const std::string& path, platform::OpenMode mode,
                              std::unique_ptr<platform::FileHandle>* file) override;
  uint32_t GetFileAttributes(const std::string& path) override;
  platform::SysError SetFileAttributes(const std::string& path, uint32_t attributes) override;
  platform::SysError DeleteFile(const std::string& path) override;
  platform::SysError CreateDirectory(const std::string& path) override;
  platform::SysError RemoveDirectory(const std::string& path) override;
  platform::SysError CopyFile(const std::string& from, const std::string& to,
                              bool fail_if_exists) override;
  platform::SysError MoveFile(const std::string& from, const std::string& to,
                              uint32_t flags) override;
  // The language tests list no folders: kErrorNotSupported.
  platform::SysError FindFiles(const std::string& pattern,
                               std::vector<platform::FoundFile>* found) override;
  // Nor do they ask for free space or expand variables: kErrorNotSupported
  // and false.
  platform::SysError FreeSpace(const std::string&, uint64_t* bytes) override {
    *bytes = 0;
    return platform::kErrorNotSupported;
  }
  bool ExpandVariables(const std::string&, std::string*) override { return false; }
  std::string WindowsFolder() override { return "C:\\WINDOWS"; }
  std::string SystemFolder() override { return "C:\\WINDOWS\\system32"; }
  std::string TempPath() override { return temp_path; }
  uint32_t SystemDefaultLcid() override { return lcid; }
  uint32_t AnsiCodePage() override { return lcid == 0x0411 ? 932 : 1252; }
  uint32_t TickCount() override { return 0; }
  int Random() override { return 0; }
  int64_t Now() override { return 0; }
  std::string LocalTimeText() override { return "Thu Jan  1 00:00:00 1970\n"; }
  platform::LocalTime CurrentLocalTime() override { return {1970, 1, 1}; }
  // The language tests write no dates.
  std::string FormatLocalTime(const platform::LocalTime&, platform::TimeTextFormat) override {
    return "";
  }

 private:
  static std::string Key(const std::string& path);
  bool ParentExists(const std::string& key) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
};

}  // namespace lang_test

#endif  // TESTS_LANG_MEMORY_ENV_H_
