// What the Windows Env promises beyond the common Env contract (env_test.cc):
// the system folders exist and nest as on Windows, and a file held open
// cannot be deleted or replaced.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/env.h"

namespace platform {
namespace {

TEST(Win32EnvTest, SystemFoldersAreRealAndNested) {
  Env* env = Env::Default();
  const std::string windows = env->WindowsFolder();
  const std::string system = env->SystemFolder();
  const std::string temp = env->TempPath();
  ASSERT_GE(windows.size(), 3u);
  EXPECT_EQ(windows.substr(1, 2), ":\\");
  EXPECT_NE(windows.back(), '\\');
  EXPECT_EQ(system.rfind(windows + "\\", 0), 0u) << system;
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  for (const std::string& folder : {windows, system, temp}) {
    uint32_t attributes = env->GetFileAttributes(folder);
    EXPECT_NE(attributes, kInvalidAttributes) << folder;
    EXPECT_NE(attributes & kAttributeDirectory, 0u) << folder;
  }
}

TEST(Win32EnvTest, OpenFileCannotBeDeletedOrReplaced) {
  Env* env = Env::Default();
  const std::string path = env->TempPath() + "tr_win32_env_" + std::to_string(env->TickCount()) +
                           "_" + std::to_string(env->Random()) + ".bin";
  std::unique_ptr<FileHandle> reader;
  {
    std::unique_ptr<FileHandle> file;
    ASSERT_EQ(env->OpenFile(path, OpenMode::kCreateAlways, &file), kErrorSuccess);
  }
  ASSERT_EQ(env->OpenFile(path, OpenMode::kReadOnly, &reader), kErrorSuccess);
  EXPECT_EQ(env->DeleteFile(path), kErrorSharingViolation);
  std::unique_ptr<FileHandle> writer;
  EXPECT_EQ(env->OpenFile(path, OpenMode::kCreateAlways, &writer), kErrorSharingViolation);
  EXPECT_EQ(reader->Close(), kErrorSuccess);
  EXPECT_EQ(env->DeleteFile(path), kErrorSuccess);
}

}  // namespace
}  // namespace platform
