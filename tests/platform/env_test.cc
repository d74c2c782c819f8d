// Conformance tests of the Env contract, run over every Env the tests use:
// the system's own (the posix layer natively, the Windows layer under Wine),
// its native-text form, and the test doubles, so that a double cannot drift
// from what the program meets for real. Every test works in its own folder
// below TempPath() and uses "\" as separator, as the program does.
#include "platform/env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/env_wrapper.h"
#include "platform/native_text.h"
#include "support/fault_env.h"
#include "support/memory_env.h"
#include "support/sandbox_env.h"

namespace platform {
namespace {

// One Env under test.
struct EnvKind {
  // Serves as the test-name suffix through KindName and is compared with "NativeText" in
  // ClocksLocaleAndFolders, so renaming a kind changes both.
  std::string name;
  // Its files are the system's, so the standard library can reach them too
  // (sparse files, links).
  bool on_disk;
  // Its clock, locale and variables are the system's own.
  bool system;
  // Gives each test a fresh Env. The two process-wide Envs are wrapped with a do-nothing deleter,
  // so releasing the shared_ptr never deletes them.
  std::function<std::shared_ptr<Env>()> make;
};

// Makes gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const EnvKind& kind, std::ostream* out) { *out << kind.name; }

// Every test of both suites runs once per entry. Memory is the only kind that is neither on disk
// nor the system's, so tests that need the standard library, real clocks or variables skip it.
std::vector<EnvKind> EnvKinds() {
  return {
      {"Default", true, true, [] { return std::shared_ptr<Env>(Env::Default(), [](Env*) {}); }},
      {"NativeText", true, true, [] { return std::shared_ptr<Env>(NativeTextEnv(), [](Env*) {}); }},
      {"Wrapper", true, true, [] { return std::make_shared<EnvWrapper>(Env::Default()); }},
      {"Fault", true, true, [] { return std::make_shared<test_support::FaultEnv>(); }},
      {"Sandbox", true, true,
       [] {
         auto env = std::make_shared<test_support::SandboxEnv>();
         // The sandbox reports a free space of 1 << 30 bytes (1 GiB), which
         // FreeSpaceOfAnExistingFolder requires to be above zero.
         env->free_space = uint64_t{1} << 30;
         return env;
       }},
      {"Memory", false, false,
       [] {
         auto env = std::make_shared<test_support::MemoryEnv>();
         // The in-memory double starts empty, so its temporary folder must exist before SetUp can
         // create the test folder inside it.
         env->AddFolder(env->TempPath());
         return env;
       }},
  };
}

// Gives instance names such as Envs/EnvTest.Folders/Memory.
std::string KindName(const ::testing::TestParamInfo<EnvKind>& info) { return info.param.name; }

class EnvTest : public ::testing::TestWithParam<EnvKind> {
 protected:
  void SetUp() override {
    // owner_ keeps the Env alive for the whole test; env_ is the raw pointer the tests use.
    owner_ = GetParam().make();
    env_ = owner_.get();
    std::string temp = env_->TempPath();
    ASSERT_FALSE(temp.empty());
    // Named from the system's clocks: a double's may stand still.
    static int serial = 0;
    Env* system = Env::Default();
    // TempPath ends in a separator, so the name is appended directly. Time, random value and the
    // static serial make the folder unique. The serial grows across all tests and kinds, so a
    // double's clock standing still cannot produce a repeated name.
    folder_ = temp + "tr_env_" + std::to_string(system->Now()) + "_" +
              std::to_string(system->Random()) + "_" + std::to_string(serial++);
    ASSERT_EQ(env_->CreateDirectory(folder_), kErrorSuccess);
  }
  // Attributes are reset first because read-only files refuse deletion. Delete errors are ignored
  // for files already removed or moved away. Any file a test creates but does not record keeps the
  // folder non-empty and fails the final check.
  void TearDown() override {
    for (const std::string& path : created_) {
      env_->SetFileAttributes(path, kAttributeNormal);
      env_->DeleteFile(path);
    }
    EXPECT_EQ(env_->RemoveDirectory(folder_), kErrorSuccess);
  }

  // Joins with a backslash, the separator every Env here must accept.
  std::string Path(const std::string& name) { return folder_ + "\\" + name; }

  // Creates `name` holding `content` and returns its path.
  std::string MakeFile(const std::string& name, const std::string& content) {
    // The path is recorded before opening, so TearDown removes it even if the write fails.
    // Recording a name twice is harmless because the second delete just fails.
    std::string path = Path(name);
    created_.push_back(path);
    std::unique_ptr<FileHandle> file;
    EXPECT_EQ(env_->OpenFile(path, OpenMode::kCreateAlways, &file), kErrorSuccess);
    uint32_t written = 0;
    EXPECT_EQ(file->Write(content.data(), static_cast<uint32_t>(content.size()), &written),
              kErrorSuccess);
    EXPECT_EQ(written, content.size());
    EXPECT_EQ(file->Close(), kErrorSuccess);
    return path;
  }

  std::string ReadAll(const std::string& path) {
    std::unique_ptr<FileHandle> file;
    EXPECT_EQ(env_->OpenFile(path, OpenMode::kReadOnly, &file), kErrorSuccess);
    if (!file) return "";
    // One read of up to 1000 bytes; enough for the short files the tests write. A file that fails
    // to open gives "".
    std::string content(1000, '\0');
    uint32_t read = 0;
    EXPECT_EQ(file->Read(&content[0], 1000, &read), kErrorSuccess);
    content.resize(read);
    EXPECT_EQ(file->Close(), kErrorSuccess);
    return content;
  }

  // Skips a test that reaches the files with the standard library.
  bool OnDisk() const { return GetParam().on_disk; }

  // Owns the Env for both the fixture and env_ below.
  std::shared_ptr<Env> owner_;
  Env* env_ = nullptr;
  std::string folder_;
  std::vector<std::string> created_;
};

TEST_P(EnvTest, MissingFileAndMissingFolderAreDistinct) {
  std::unique_ptr<FileHandle> file;
  struct Case {
    std::string path;
    OpenMode mode;
    SysError error;
  } cases[] = {
      {Path("none.bin"), OpenMode::kReadOnly, kErrorFileNotFound},
      {Path("none.bin"), OpenMode::kReadWrite, kErrorFileNotFound},
      {Path("nofolder\\none.bin"), OpenMode::kReadOnly, kErrorPathNotFound},
      {Path("nofolder\\none.bin"), OpenMode::kReadWrite, kErrorPathNotFound},
      {Path("nofolder\\none.bin"), OpenMode::kCreateAlways, kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The same handle variable is reused, so each failed open must leave it null and not keep an
    // earlier result.
    EXPECT_EQ(env_->OpenFile(c.path, c.mode, &file), c.error);
    EXPECT_EQ(file, nullptr);
  }
  // A missing file has invalid attributes, and deleting it reports file-not-found, not success.
  EXPECT_EQ(env_->GetFileAttributes(Path("none.bin")), kInvalidAttributes);
  EXPECT_EQ(env_->DeleteFile(Path("none.bin")), kErrorFileNotFound);
}

TEST_P(EnvTest, CreateAlwaysCreatesAndTruncates) {
  std::string path = MakeFile("a.bin", "0123456789");
  EXPECT_EQ(ReadAll(path), "0123456789");
  // Reopening with create-always under the same name truncates: the ten bytes become two.
  MakeFile("a.bin", "xy");
  EXPECT_EQ(ReadAll(path), "xy");
}

TEST_P(EnvTest, ReadsAreShortAtEndOfFile) {
  std::string path = MakeFile("r.bin", "abcdef");
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kReadOnly, &file), kErrorSuccess);
  char buffer[16] = {};
  // Preset to 99 so the test sees that Read really stores the count.
  uint32_t read = 99;
  EXPECT_EQ(file->Read(buffer, 4, &read), kErrorSuccess);
  EXPECT_EQ(read, 4u);
  // Asking for 16 with two bytes left gives a short read of 2 and still success; the next read
  // gives 0 and success at the end.
  EXPECT_EQ(file->Read(buffer, 16, &read), kErrorSuccess);
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(file->Read(buffer, 16, &read), kErrorSuccess);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(file->Close(), kErrorSuccess);
}

TEST_P(EnvTest, SeekFromEveryOriginAndRefuseNegativePositions) {
  std::string path = MakeFile("s.bin", "abcdefghij");
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kReadWrite, &file), kErrorSuccess);
  uint32_t size = 0;
  EXPECT_EQ(file->GetSize(&size), kErrorSuccess);
  EXPECT_EQ(size, 10u);
  // The cases run in order on one handle, and each also reads a byte. Start 3 reads 'd' and leaves
  // the position at 4. Current +2 gives 6, reads 'g' and leaves 7. End -8 gives 10 - 8 = 2 and
  // reads 'c', leaving 3. Current -3 gives 0 and reads 'a', leaving 1.
  struct Case {
    int32_t distance;
    SeekOrigin origin;
    uint32_t position;
    char byte;
  } cases[] = {
      {3, SeekOrigin::kStart, 3, 'd'},
      {2, SeekOrigin::kCurrent, 6, 'g'},  // after reading one byte at 3
      {-8, SeekOrigin::kEnd, 2, 'c'},
      {-3, SeekOrigin::kCurrent, 0, 'a'},
  };
  for (const Case& c : cases) {
    uint32_t position = 99;
    ASSERT_EQ(file->Seek(c.distance, c.origin, &position), kErrorSuccess);
    EXPECT_EQ(position, c.position);
    char byte = 0;
    uint32_t read = 0;
    ASSERT_EQ(file->Read(&byte, 1, &read), kErrorSuccess);
    EXPECT_EQ(byte, c.byte);
  }
  // A negative position fails and leaves the position where it was (1).
  EXPECT_EQ(file->Seek(-11, SeekOrigin::kEnd, nullptr), kErrorNegativeSeek);
  EXPECT_EQ(file->Seek(-1, SeekOrigin::kStart, nullptr), kErrorNegativeSeek);
  char byte = 0;
  uint32_t read = 0;
  ASSERT_EQ(file->Read(&byte, 1, &read), kErrorSuccess);
  EXPECT_EQ(byte, 'b');
  // Seeking past the end is allowed; a write there lengthens the file.
  uint32_t position = 0;
  // Ten bytes plus four gives 14; one byte written there makes the size 15.
  EXPECT_EQ(file->Seek(4, SeekOrigin::kEnd, &position), kErrorSuccess);
  EXPECT_EQ(position, 14u);
  uint32_t written = 0;
  EXPECT_EQ(file->Write("Z", 1, &written), kErrorSuccess);
  EXPECT_EQ(file->GetSize(&size), kErrorSuccess);
  EXPECT_EQ(size, 15u);
  EXPECT_EQ(file->Close(), kErrorSuccess);
}

TEST_P(EnvTest, DosTimeRoundTrips) {
  // 2019-07-15 13:45:30 (summer) and 2004-01-02 03:04:06 (winter), local time.
  const uint32_t times[] = {((39u << 9 | 7u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u),
                            ((24u << 9 | 1u << 5 | 2u) << 16) | (3u << 11 | 4u << 5 | 3u)};
  std::string first = MakeFile("t1.bin", "1");
  std::string second = MakeFile("t2.bin", "2");
  for (uint32_t value : times) {
    std::unique_ptr<FileHandle> file;
    ASSERT_EQ(env_->OpenFile(first, OpenMode::kReadWrite, &file), kErrorSuccess);
    EXPECT_EQ(file->SetDosTime(value), kErrorSuccess);
    EXPECT_EQ(file->Close(), kErrorSuccess);
    ASSERT_EQ(env_->OpenFile(first, OpenMode::kReadOnly, &file), kErrorSuccess);
    uint32_t read_back = 0;
    EXPECT_EQ(file->GetDosTime(&read_back), kErrorSuccess);
    EXPECT_EQ(read_back, value);
    EXPECT_EQ(file->Close(), kErrorSuccess);
    // The value read from one file gives another file the same time.
    ASSERT_EQ(env_->OpenFile(second, OpenMode::kReadWrite, &file), kErrorSuccess);
    // The time is set and read on one open handle; the read must not wait for Close.
    EXPECT_EQ(file->SetDosTime(read_back), kErrorSuccess);
    uint32_t copied = 0;
    EXPECT_EQ(file->GetDosTime(&copied), kErrorSuccess);
    EXPECT_EQ(copied, value);
    EXPECT_EQ(file->Close(), kErrorSuccess);
  }
}

TEST_P(EnvTest, ReadOnlyAttributeGuardsTheFile) {
  std::string path = MakeFile("ro.bin", "keep");
  uint32_t attributes = env_->GetFileAttributes(path);
  ASSERT_NE(attributes, kInvalidAttributes);
  // A freshly made file is neither read-only nor a folder.
  EXPECT_EQ(attributes & (kAttributeReadOnly | kAttributeDirectory), 0u);

  ASSERT_EQ(env_->SetFileAttributes(path, kAttributeReadOnly), kErrorSuccess);
  EXPECT_EQ(env_->GetFileAttributes(path) & kAttributeReadOnly, kAttributeReadOnly);
  std::unique_ptr<FileHandle> file;
  // Read-only blocks every writing open, create-always and deletion, and the content survives.
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kReadWrite, &file), kErrorAccessDenied);
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kCreateAlways, &file), kErrorAccessDenied);
  EXPECT_EQ(env_->DeleteFile(path), kErrorAccessDenied);
  EXPECT_EQ(ReadAll(path), "keep");

  // Writing through a read-only handle is refused.
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kReadOnly, &file), kErrorSuccess);
  uint32_t written = 99;
  // A refused write must also report zero bytes written.
  EXPECT_EQ(file->Write("x", 1, &written), kErrorAccessDenied);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(file->Close(), kErrorSuccess);

  // A file whose attributes were cleared reads back as normal (0x80) on
  // Windows and as archive (0x20) under Wine: the program relies only on the
  // read-only and folder bits being clear.
  ASSERT_EQ(env_->SetFileAttributes(path, kAttributeNormal), kErrorSuccess);
  EXPECT_EQ(env_->GetFileAttributes(path) & (kAttributeReadOnly | kAttributeDirectory), 0u);
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kReadWrite, &file), kErrorSuccess);
  EXPECT_EQ(file->Close(), kErrorSuccess);
}

// Readers share with readers, but a writer shares with nobody, in either order.
TEST_P(EnvTest, WritersExcludeEveryOtherOpen) {
  std::string path = MakeFile("share.bin", "data");
  std::unique_ptr<FileHandle> reader1, reader2, writer;
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kReadOnly, &reader1), kErrorSuccess);
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kReadOnly, &reader2), kErrorSuccess);
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kReadWrite, &writer), kErrorSharingViolation);
  EXPECT_EQ(reader1->Close(), kErrorSuccess);
  EXPECT_EQ(reader2->Close(), kErrorSuccess);
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kReadWrite, &writer), kErrorSuccess);
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kReadOnly, &reader1), kErrorSharingViolation);
  // A refused create-always leaves the file as it was.
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kCreateAlways, &reader2), kErrorSharingViolation);
  EXPECT_EQ(writer->Close(), kErrorSuccess);
  EXPECT_EQ(ReadAll(path), "data");
}

// Creating a folder needs its parent and refuses an existing one. A folder cannot be opened or
// deleted as a file, and it can be removed only when empty.
TEST_P(EnvTest, Folders) {
  std::string sub = Path("sub");
  ASSERT_EQ(env_->CreateDirectory(sub), kErrorSuccess);
  EXPECT_EQ(env_->CreateDirectory(sub), kErrorAlreadyExists);
  EXPECT_EQ(env_->CreateDirectory(Path("no\\sub")), kErrorPathNotFound);
  EXPECT_EQ(env_->GetFileAttributes(sub) & kAttributeDirectory, kAttributeDirectory);
  std::unique_ptr<FileHandle> file;
  EXPECT_EQ(env_->OpenFile(sub, OpenMode::kReadOnly, &file), kErrorAccessDenied);
  EXPECT_EQ(env_->DeleteFile(sub), kErrorAccessDenied);

  std::string inner = MakeFile("sub\\inner.txt", "x");
  EXPECT_EQ(env_->RemoveDirectory(sub), kErrorDirNotEmpty);
  EXPECT_EQ(env_->DeleteFile(inner), kErrorSuccess);
  EXPECT_EQ(env_->GetFileAttributes(inner), kInvalidAttributes);
  EXPECT_EQ(env_->RemoveDirectory(sub), kErrorSuccess);
  EXPECT_EQ(env_->GetFileAttributes(sub), kInvalidAttributes);
}

// Five bytes past 4 GiB does not fit in uint32_t. GetSize must report kErrorFileTooLarge instead
// of a size cut down to 5.
TEST_P(EnvTest, SizesOf4GiBAndMoreAreRefused) {
  if (!OnDisk()) GTEST_SKIP() << "no sparse files in memory";
  std::string path = MakeFile("big.bin", "");
  // A sparse file: the standard library sets its size, the Env reads it.
  std::string portable = path;
  // The standard library gets forward slashes so the same path works on both the posix and the
  // Windows layers.
  std::replace(portable.begin(), portable.end(), '\\', '/');
  std::error_code error;
  std::filesystem::resize_file(portable, (uint64_t{1} << 32) + 5, error);
  if (error) GTEST_SKIP() << "no sparse file of 4 GiB here: " << error.message();
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kReadOnly, &file), kErrorSuccess);
  uint32_t size = 99;
  EXPECT_EQ(file->GetSize(&size), kErrorFileTooLarge);
  EXPECT_EQ(file->Close(), kErrorSuccess);
}

TEST_P(EnvTest, CreateNewAndOpenAlways) {
  std::string path = Path("n.bin");
  created_.push_back(path);
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kCreateNew, &file), kErrorSuccess);
  uint32_t written = 0;
  EXPECT_EQ(file->Write("abc", 3, &written), kErrorSuccess);
  EXPECT_EQ(file->Close(), kErrorSuccess);
  // Create-new refuses an existing file and leaves its content intact.
  EXPECT_EQ(env_->OpenFile(path, OpenMode::kCreateNew, &file), kErrorFileExists);
  EXPECT_EQ(ReadAll(path), "abc");
  // Open-always keeps what is there and creates what is not.
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kOpenAlways, &file), kErrorSuccess);
  // Open-always starts at position 0, so the test seeks to the end before appending.
  EXPECT_EQ(file->Seek(0, SeekOrigin::kEnd, nullptr), kErrorSuccess);
  EXPECT_EQ(file->Write("d", 1, &written), kErrorSuccess);
  EXPECT_EQ(file->Close(), kErrorSuccess);
  EXPECT_EQ(ReadAll(path), "abcd");
  std::string fresh = Path("fresh.bin");
  created_.push_back(fresh);
  ASSERT_EQ(env_->OpenFile(fresh, OpenMode::kOpenAlways, &file), kErrorSuccess);
  EXPECT_EQ(file->Close(), kErrorSuccess);
  EXPECT_EQ(ReadAll(fresh), "");
}

TEST_P(EnvTest, CopyKeepsTimeAndRespectsExistingFiles) {
  // The same DOS value as in DosTimeRoundTrips (2019-07-15 13:45:30); the copy must carry it over.
  const uint32_t time = ((39u << 9 | 7u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u);
  std::string source = MakeFile("src.bin", "payload");
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(env_->OpenFile(source, OpenMode::kReadWrite, &file), kErrorSuccess);
  ASSERT_EQ(file->SetDosTime(time), kErrorSuccess);
  ASSERT_EQ(file->Close(), kErrorSuccess);

  std::string copy = Path("copy.bin");
  created_.push_back(copy);
  // With the last argument true, an existing target is refused with kErrorFileExists; with false,
  // the target is overwritten unless it is read-only.
  ASSERT_EQ(env_->CopyFile(source, copy, true), kErrorSuccess);
  EXPECT_EQ(ReadAll(copy), "payload");
  ASSERT_EQ(env_->OpenFile(copy, OpenMode::kReadOnly, &file), kErrorSuccess);
  uint32_t copied_time = 0;
  EXPECT_EQ(file->GetDosTime(&copied_time), kErrorSuccess);
  EXPECT_EQ(copied_time, time);
  EXPECT_EQ(file->Close(), kErrorSuccess);

  std::string other = MakeFile("other.bin", "old");
  EXPECT_EQ(env_->CopyFile(source, other, true), kErrorFileExists);
  EXPECT_EQ(ReadAll(other), "old");
  ASSERT_EQ(env_->SetFileAttributes(other, kAttributeReadOnly), kErrorSuccess);
  EXPECT_EQ(env_->CopyFile(source, other, false), kErrorAccessDenied);
  ASSERT_EQ(env_->SetFileAttributes(other, kAttributeNormal), kErrorSuccess);
  EXPECT_EQ(env_->CopyFile(source, other, false), kErrorSuccess);
  EXPECT_EQ(ReadAll(other), "payload");
  EXPECT_EQ(env_->CopyFile(Path("none.bin"), Path("x.bin"), false), kErrorFileNotFound);
}

TEST_P(EnvTest, MoveRenamesAndReplacesOnlyWhenAsked) {
  std::string first = MakeFile("first.bin", "1");
  std::string second = MakeFile("second.bin", "2");
  // Without kMoveReplaceExisting, an existing target is refused with kErrorAlreadyExists, a
  // different code from CopyFile's kErrorFileExists.
  EXPECT_EQ(env_->MoveFile(first, second, 0), kErrorAlreadyExists);
  EXPECT_EQ(ReadAll(second), "2");
  EXPECT_EQ(env_->MoveFile(first, second, kMoveReplaceExisting), kErrorSuccess);
  EXPECT_EQ(env_->GetFileAttributes(first), kInvalidAttributes);
  EXPECT_EQ(ReadAll(second), "1");
  std::string third = Path("third.bin");
  created_.push_back(third);
  EXPECT_EQ(env_->MoveFile(second, third, 0), kErrorSuccess);
  EXPECT_EQ(ReadAll(third), "1");
  EXPECT_EQ(env_->MoveFile(Path("none.bin"), Path("y.bin"), 0), kErrorFileNotFound);
}

// Matching ignores case, so "One.LNK" matches "*.lnk", while "lnk" has no dot and does not match.
TEST_P(EnvTest, FindFilesMatchesWildcardsWithoutRegardToCase) {
  MakeFile("One.LNK", "");
  MakeFile("two.lnk", "");
  MakeFile("three.txt", "");
  MakeFile("lnk", "");
  std::vector<FoundFile> found;
  ASSERT_EQ(env_->FindFiles(Path("*.lnk"), &found), kErrorSuccess);
  std::vector<std::string> names;
  for (const FoundFile& entry : found) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"One.LNK", "two.lnk"}));
  for (const FoundFile& entry : found) EXPECT_EQ(entry.attributes & kAttributeDirectory, 0u);

  ASSERT_EQ(env_->FindFiles(Path("*.*"), &found), kErrorSuccess);
  // "*.*" matches all four files, including "lnk", which has no dot.
  EXPECT_EQ(found.size(), 4u);
  ASSERT_EQ(env_->FindFiles(Path("*.doc"), &found), kErrorSuccess);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(env_->FindFiles(Path("missing\\*.lnk"), &found), kErrorPathNotFound);
}

TEST_P(EnvTest, SyncAndLinkCounts) {
  std::string path = MakeFile("sync.bin", "data");
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(env_->OpenFile(path, OpenMode::kReadWrite, &file), kErrorSuccess);
  uint32_t written = 0;
  EXPECT_EQ(file->Write("more", 4, &written), kErrorSuccess);
  // Sync on a handle with unflushed writes must succeed; a single name gives a link count of 1.
  EXPECT_EQ(file->Sync(), kErrorSuccess);
  uint32_t links = 0;
  EXPECT_EQ(file->GetLinkCount(&links), kErrorSuccess);
  EXPECT_EQ(links, 1u);
  EXPECT_EQ(file->Close(), kErrorSuccess);

  // A second name for the same file counts, where the system has them.
  if (!OnDisk()) return;
  std::string portable = path, second = Path("second.bin");
  // Both names use forward slashes for create_hard_link. The second name is recorded only once it
  // exists.
  std::replace(portable.begin(), portable.end(), '\\', '/');
  std::string portable_second = second;
  std::replace(portable_second.begin(), portable_second.end(), '\\', '/');
  std::error_code error;
  std::filesystem::create_hard_link(portable, portable_second, error);
  if (error) GTEST_SKIP() << "no hard links here: " << error.message();
  created_.push_back(second);
  ASSERT_EQ(env_->OpenFile(second, OpenMode::kReadOnly, &file), kErrorSuccess);
  EXPECT_EQ(file->GetLinkCount(&links), kErrorSuccess);
  EXPECT_EQ(links, 2u);
  EXPECT_EQ(file->Close(), kErrorSuccess);
}

TEST_P(EnvTest, LinksReportTheReparsePointAttribute) {
  if (!OnDisk()) GTEST_SKIP() << "no links in memory";
  std::string target = MakeFile("target.bin", "t");
  ASSERT_EQ(env_->CreateDirectory(Path("dir")), kErrorSuccess);
  // The plain target has no reparse bit, so the bit seen later comes from the links alone.
  EXPECT_EQ(env_->GetFileAttributes(target) & kAttributeReparsePoint, 0u);
  std::string portable = folder_;
  std::replace(portable.begin(), portable.end(), '\\', '/');
  std::error_code error;
  std::filesystem::create_symlink(portable + "/target.bin", portable + "/file_link", error);
  if (error) {
    // "dir" is removed before skipping. TearDown removes only recorded files, and the folder
    // removal would fail otherwise.
    env_->RemoveDirectory(Path("dir"));
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  }
  std::filesystem::create_directory_symlink(portable + "/dir", portable + "/dir_link", error);
  ASSERT_FALSE(error) << error.message();
  // file_link is deleted through the Env in TearDown. dir_link is removed below with the standard
  // library, and dir through the Env.
  created_.push_back(Path("file_link"));
  // Compared exactly: a file link reports the reparse bit and nothing else.
  EXPECT_EQ(env_->GetFileAttributes(Path("file_link")), kAttributeReparsePoint);
  EXPECT_EQ(env_->GetFileAttributes(Path("dir_link")),
            kAttributeReparsePoint | kAttributeDirectory);
  std::vector<FoundFile> found;
  ASSERT_EQ(env_->FindFiles(Path("*_link"), &found), kErrorSuccess);
  ASSERT_EQ(found.size(), 2u);
  for (const FoundFile& entry : found) {
    EXPECT_NE(entry.attributes & kAttributeReparsePoint, 0u) << entry.name;
  }
  std::filesystem::remove(portable + "/dir_link");
  EXPECT_EQ(env_->RemoveDirectory(Path("dir")), kErrorSuccess);
}

TEST_P(EnvTest, FreeSpaceOfAnExistingFolder) {
  uint64_t bytes = 0;
  EXPECT_EQ(env_->FreeSpace(folder_, &bytes), kErrorSuccess);
  // Free space must be above zero, and asking about a missing folder must not succeed.
  EXPECT_GT(bytes, 0u);
  EXPECT_NE(env_->FreeSpace(Path("missing"), &bytes), kErrorSuccess);
}

INSTANTIATE_TEST_SUITE_P(Envs, EnvTest, ::testing::ValuesIn(EnvKinds()), KindName);

// Clocks, texts, folders and variables, each Env made afresh.
class EnvSystemTest : public ::testing::TestWithParam<EnvKind> {
 protected:
  // A fresh Env per test, with no folder of its own.
  void SetUp() override { owner_ = GetParam().make(); }
  // Whether the clock, locale and variables are the system's.
  bool System() const { return GetParam().system; }

  std::shared_ptr<Env> owner_;
};

TEST_P(EnvSystemTest, ExpandsSetVariablesOnly) {
  if (!System()) GTEST_SKIP() << "expands no variables";
  Env* env = owner_.get();
  std::string expanded;
  ASSERT_TRUE(env->ExpandVariables("<%PATH%>", &expanded));
  EXPECT_GT(expanded.size(), 2u);
  EXPECT_EQ(expanded.front(), '<');
  EXPECT_EQ(expanded.back(), '>');
  EXPECT_EQ(expanded.find("%PATH%"), std::string::npos);
  // Only set variables expand. A lone or doubled percent sign, an unset name and text without a
  // closing percent sign stay exactly as given, and an empty input is still a success.
  for (const char* kept : {"", "100%", "50%%", "%TR_NO_SUCH_VARIABLE_SET%\\x", "a%b"}) {
    ASSERT_TRUE(env->ExpandVariables(kept, &expanded)) << kept;
    EXPECT_EQ(expanded, kept);
  }
}

TEST_P(EnvSystemTest, ClocksLocaleAndFolders) {
  Env* env = owner_.get();
  std::string temp = env->TempPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_TRUE(temp.back() == '\\' || temp.back() == '/');
  // The low ten bits are the primary language. The test systems run English (0x09) or Japanese
  // (0x11) only.
  uint32_t language = env->SystemDefaultLcid() & 0x3FF;
  EXPECT_TRUE(language == 0x09 || language == 0x11) << language;
  // A Japanese system writes names in code page 932, an English one in 1252;
  // native text is UTF-8 everywhere.
  if (GetParam().name == "NativeText") {
    // 65001 is the UTF-8 code page, which the native-text Env reports whatever the locale.
    EXPECT_EQ(env->AnsiCodePage(), 65001u);
  } else {
    EXPECT_EQ(env->AnsiCodePage(), language == 0x11 ? 932u : 1252u);
  }
  if (System()) {
    EXPECT_GT(env->Now(), 1600000000);  // after September 2020
  }
  std::string text = env->LocalTimeText();
  // The ctime layout is 24 characters plus a newline, with the four-digit year at offsets 20–23.
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text.back(), '\n');
  int value = env->Random();
  EXPECT_GE(value, 0);
  EXPECT_LE(value, RAND_MAX);
  // Each folder that is reported has no trailing backslash, and it exists as a folder.
  for (std::string folder : {env->WindowsFolder(), env->SystemFolder()}) {
    if (!folder.empty()) {
      EXPECT_NE(folder.back(), '\\');
      uint32_t attributes = env->GetFileAttributes(folder);
      EXPECT_NE(attributes, kInvalidAttributes) << folder;
      EXPECT_NE(attributes & kAttributeDirectory, 0u) << folder;
    }
  }
}

TEST_P(EnvSystemTest, LocalTimeAndItsTexts) {
  Env* env = owner_.get();
  LocalTime now = env->CurrentLocalTime();
  EXPECT_TRUE(IsValidLocalTime(now));
  if (System()) {
    EXPECT_GE(now.year, 2020);
  }
  // The ctime text ends with the year (the two clocks were read a moment
  // apart; a test run at the turn of a year may see them differ).
  std::string text = env->LocalTimeText();
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text.substr(20, 4), std::to_string(now.year));

  // The fields are year, month, day, hour, minute, second and milliseconds: 9:05:04 on 7 March
  // 2024.
  LocalTime morning{2024, 3, 7, 9, 5, 4, 0};
  std::string date = env->FormatLocalTime(morning, TimeTextFormat::kShortDate);
  std::string time = env->FormatLocalTime(morning, TimeTextFormat::kLongTime);
  EXPECT_NE(date.find("2024"), std::string::npos) << date;
  EXPECT_NE(date.find('3'), std::string::npos) << date;
  EXPECT_NE(date.find('7'), std::string::npos) << date;
  EXPECT_EQ(date.find(':'), std::string::npos) << date;
  // Minutes and seconds must appear zero-padded, and the long time holds no year.
  EXPECT_NE(time.find("05"), std::string::npos) << time;
  EXPECT_NE(time.find("04"), std::string::npos) << time;
  EXPECT_EQ(time.find("2024"), std::string::npos) << time;
  // 29 February 2024 is a leap day and formats to a non-empty text.
  EXPECT_FALSE(env->FormatLocalTime({2024, 2, 29}, TimeTextFormat::kShortDate).empty());

  // Each entry breaks one limit: month 13 or 0, 29 February in a non-leap year, 31 April, year
  // 1600, hour 24, minute 60, second 60, day 0, or milliseconds 1000.
  const LocalTime invalid[] = {
      {2024, 13, 1},       {2024, 0, 1},
      {2023, 2, 29},       {2024, 4, 31},
      {1600, 1, 1},        {2024, 1, 1, 24},
      {2024, 1, 1, 0, 60}, {2024, 1, 1, 0, 0, 60},
      {2024, 1, 0},        {2024, 1, 1, 0, 0, 0, 1000},
  };
  for (const LocalTime& bad : invalid) {
    EXPECT_FALSE(IsValidLocalTime(bad)) << bad.year << "-" << bad.month << "-" << bad.day;
    // An invalid time formats to an empty text in both formats.
    EXPECT_EQ(env->FormatLocalTime(bad, TimeTextFormat::kShortDate), "");
    EXPECT_EQ(env->FormatLocalTime(bad, TimeTextFormat::kLongTime), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Envs, EnvSystemTest, ::testing::ValuesIn(EnvKinds()), KindName);

}  // namespace
}  // namespace platform
