// The Windows Env against the real system (or Wine): opening with shared
// reading and exclusive writing, the error numbers callers rely on, DOS
// time stamps through local time, attributes, folders and system facts.
// Files go to a folder of their own below the temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/env.h"

namespace platform {
namespace {

class Win32EnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tick count and a random number make the folder name unique, so leftovers of earlier runs
    // cannot clash with this one.
    folder_ = env_->TempPath() + "tr_env_" + std::to_string(env_->TickCount()) + "_" +
              std::to_string(env_->Random());
    ASSERT_EQ(env_->CreateDirectory(folder_), kErrorSuccess) << folder_;
    // The separator is added only after CreateDirectory, so every test appends bare file names to
    // folder_.
    folder_ += "\\";
  }
  void TearDown() override {
    for (const char* name : {"a.bin", "b.bin"}) {
      // The attribute is reset before deleting because DeleteFile refuses a read-only file; errors
      // for files a test never made are ignored.
      env_->SetFileAttributes(folder_ + name, kAttributeNormal);
      env_->DeleteFile(folder_ + name);
    }
    env_->RemoveDirectory(folder_ + "sub");
    // Removing the folder fails if anything other than a.bin, b.bin or sub is left in it.
    EXPECT_EQ(env_->RemoveDirectory(folder_), kErrorSuccess);
  }

  std::unique_ptr<FileHandle> Open(const std::string& name, OpenMode mode) {
    std::unique_ptr<FileHandle> file;
    EXPECT_EQ(env_->OpenFile(folder_ + name, mode, &file), kErrorSuccess) << name;
    return file;
  }

  // Returns only the error; the handle closes when the call returns, so it holds no lock that
  // would affect later opens.
  SysError TryOpen(const std::string& name, OpenMode mode) {
    std::unique_ptr<FileHandle> file;
    return env_->OpenFile(folder_ + name, mode, &file);
  }

  Env* env_ = Env::Default();
  std::string folder_;
};

TEST_F(Win32EnvTest, WriteSeekReadAndSize) {
  std::unique_ptr<FileHandle> file = Open("a.bin", OpenMode::kCreateAlways);
  ASSERT_NE(file, nullptr);
  uint32_t done = 0;
  ASSERT_EQ(file->Write("0123456789", 10, &done), kErrorSuccess);
  EXPECT_EQ(done, 10u);
  uint32_t size = 0;
  EXPECT_EQ(file->GetSize(&size), kErrorSuccess);
  EXPECT_EQ(size, 10u);

  uint32_t position = 0;
  // Seeking -4 from the end of the 10-byte file lands at 6, so a read of 8 bytes returns just
  // "6789" with done = 4.
  ASSERT_EQ(file->Seek(-4, SeekOrigin::kEnd, &position), kErrorSuccess);
  EXPECT_EQ(position, 6u);
  char buffer[8] = {};
  ASSERT_EQ(file->Read(buffer, sizeof buffer, &done), kErrorSuccess);
  EXPECT_EQ(std::string(buffer, done), "6789");
  // At the end of the file Read succeeds with nothing read instead of failing.
  ASSERT_EQ(file->Read(buffer, sizeof buffer, &done), kErrorSuccess);  // end of file
  EXPECT_EQ(done, 0u);
  // -11 from the end of a 10-byte file is before its start; a null position pointer is accepted.
  EXPECT_EQ(file->Seek(-11, SeekOrigin::kEnd, nullptr), kErrorNegativeSeek);
  EXPECT_EQ(file->Close(), kErrorSuccess);

  // Create truncates an existing file.
  file = Open("a.bin", OpenMode::kCreateAlways);
  EXPECT_EQ(file->GetSize(&size), kErrorSuccess);
  EXPECT_EQ(size, 0u);
}

TEST_F(Win32EnvTest, MissingFileAndMissingFolderAreTold) {
  // A missing file in an existing folder is file-not-found even in read-write mode, while a
  // missing folder is path-not-found even in a creating mode.
  EXPECT_EQ(TryOpen("a.bin", OpenMode::kReadOnly), kErrorFileNotFound);
  EXPECT_EQ(TryOpen("a.bin", OpenMode::kReadWrite), kErrorFileNotFound);
  EXPECT_EQ(TryOpen("sub\\a.bin", OpenMode::kReadOnly), kErrorPathNotFound);
  EXPECT_EQ(TryOpen("sub\\a.bin", OpenMode::kCreateAlways), kErrorPathNotFound);
  EXPECT_EQ(env_->GetFileAttributes(folder_ + "a.bin"), kInvalidAttributes);
}

TEST_F(Win32EnvTest, ReadersShareWritersDoNot) {
  Open("a.bin", OpenMode::kCreateAlways).reset();
  {
    std::unique_ptr<FileHandle> reader = Open("a.bin", OpenMode::kReadOnly);
    EXPECT_EQ(TryOpen("a.bin", OpenMode::kReadOnly), kErrorSuccess);
    // Any number of readers may share the file, but a read-write open is refused while a reader
    // holds it.
    EXPECT_EQ(TryOpen("a.bin", OpenMode::kReadWrite), kErrorSharingViolation);
  }
  std::unique_ptr<FileHandle> writer = Open("a.bin", OpenMode::kReadWrite);
  // Once a writer holds the file, readers, creating opens and deletion are all refused with a
  // sharing violation.
  EXPECT_EQ(TryOpen("a.bin", OpenMode::kReadOnly), kErrorSharingViolation);
  EXPECT_EQ(TryOpen("a.bin", OpenMode::kCreateAlways), kErrorSharingViolation);
  EXPECT_EQ(env_->DeleteFile(folder_ + "a.bin"), kErrorSharingViolation);
}

TEST_F(Win32EnvTest, DosTimeReadsBackAsSet) {
  // DOS date (years since 1980, month, day) in the high half, time (hours,
  // minutes, seconds / 2) in the low half.
  auto pack = [](int year, int month, int day, int hour, int minute, int second) {
    // Worked example: 2004-02-29 packs as (24 << 9) | (2 << 5) | 29 = 12381 in the high half;
    // seconds are stored halved, so the test uses only even seconds, 58 being stored as 29.
    uint32_t date = ((year - 1980) << 9) | (month << 5) | day;
    uint32_t time = (hour << 11) | (minute << 5) | (second / 2);
    return (date << 16) | time;
  };
  std::unique_ptr<FileHandle> file = Open("a.bin", OpenMode::kCreateAlways);
  for (uint32_t stamp : {pack(1999, 12, 31, 23, 59, 58), pack(2004, 2, 29, 0, 0, 0),
                         pack(2006, 7, 15, 12, 34, 56), pack(2026, 1, 1, 8, 0, 2)}) {
    ASSERT_EQ(file->SetDosTime(stamp), kErrorSuccess);
    uint32_t read = 0;
    // Each stamp goes to the file and back through local time and must return bit for bit,
    // including a leap day and the last second of a year.
    ASSERT_EQ(file->GetDosTime(&read), kErrorSuccess);
    EXPECT_EQ(read, stamp);
  }
  // The stamp belongs to the file, not to the handle.
  ASSERT_EQ(file->Close(), kErrorSuccess);
  // The handle is reopened read-only, and the last stamp set must still be there.
  file = Open("a.bin", OpenMode::kReadOnly);
  uint32_t read = 0;
  ASSERT_EQ(file->GetDosTime(&read), kErrorSuccess);
  EXPECT_EQ(read, pack(2026, 1, 1, 8, 0, 2));
}

TEST_F(Win32EnvTest, ReadOnlyAttributeRefusesWriting) {
  Open("a.bin", OpenMode::kCreateAlways).reset();
  ASSERT_EQ(env_->SetFileAttributes(folder_ + "a.bin", kAttributeReadOnly), kErrorSuccess);
  EXPECT_EQ(env_->GetFileAttributes(folder_ + "a.bin") & kAttributeReadOnly, kAttributeReadOnly);
  // The read-only attribute refuses writing opens and deletion with access denied but still lets
  // readers in; once reset to normal the file deletes, and a second delete finds nothing.
  EXPECT_EQ(TryOpen("a.bin", OpenMode::kReadWrite), kErrorAccessDenied);
  EXPECT_EQ(TryOpen("a.bin", OpenMode::kReadOnly), kErrorSuccess);
  EXPECT_EQ(env_->DeleteFile(folder_ + "a.bin"), kErrorAccessDenied);
  ASSERT_EQ(env_->SetFileAttributes(folder_ + "a.bin", kAttributeNormal), kErrorSuccess);
  EXPECT_EQ(env_->DeleteFile(folder_ + "a.bin"), kErrorSuccess);
  EXPECT_EQ(env_->DeleteFile(folder_ + "a.bin"), kErrorFileNotFound);
}

TEST_F(Win32EnvTest, Folders) {
  const std::string sub = folder_ + "sub";
  ASSERT_EQ(env_->CreateDirectory(sub), kErrorSuccess);
  // Creating an existing folder, removing a non-empty one and removing one already gone each have
  // their own error.
  EXPECT_EQ(env_->CreateDirectory(sub), kErrorAlreadyExists);
  EXPECT_EQ(env_->GetFileAttributes(sub) & kAttributeDirectory, kAttributeDirectory);
  Open("sub\\a.bin", OpenMode::kCreateAlways).reset();
  EXPECT_EQ(env_->RemoveDirectory(sub), kErrorDirNotEmpty);
  EXPECT_EQ(env_->DeleteFile(sub + "\\a.bin"), kErrorSuccess);
  EXPECT_EQ(env_->RemoveDirectory(sub), kErrorSuccess);
  EXPECT_EQ(env_->RemoveDirectory(sub), kErrorFileNotFound);
}

TEST_F(Win32EnvTest, SystemFoldersLocaleAndClock) {
  const std::string windows = env_->WindowsFolder();
  const std::string system = env_->SystemFolder();
  ASSERT_FALSE(windows.empty());
  EXPECT_NE(windows.back(), '\\');
  // rfind with position 0 is a prefix test: the system folder must sit inside the Windows folder,
  // which itself has no trailing backslash.
  EXPECT_EQ(system.rfind(windows + "\\", 0), 0u) << system;
  EXPECT_NE(env_->GetFileAttributes(system) & kAttributeDirectory, 0u);
  const std::string temp = env_->TempPath();
  // TempPath keeps its trailing backslash, which the folder names built in SetUp depend on.
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_NE(env_->SystemDefaultLcid() & 0x3FF, 0u);

  EXPECT_GT(env_->Now(), 1577836800);  // after 2020-01-01
  const std::string text = env_->LocalTimeText();
  // The local time text has a fixed width of 24 characters plus the newline.
  ASSERT_EQ(text.size(), 25u) << text;  // "Wed Jun 30 21:49:08 1993\n"
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace platform
