// ReadWholeFile: every byte, the size limit, and a file that is not there.
#include "archive/whole_file.h"

#include <gtest/gtest.h>

#include "support/memory_env.h"

namespace archive {
namespace {

TEST(WholeFileTest, ReadsEveryByteUpToTheLimit) {
  test_support::MemoryEnv env;
  // The explicit length keeps the embedded zero byte, and splitting the literal stops the hex
  // escape from absorbing "cd", giving six bytes.
  const std::string bytes(
      "ab\0\xFF"
      "cd",
      6);
  env.AddFile("C:\\d\\six.bin", bytes);
  env.AddFile("C:\\d\\empty.bin", "");
  // A limit equal to the file size succeeds while one byte less gives kTooLarge, so the limit is
  // inclusive.
  const struct {
    const char* path;
    uint32_t limit;
    WholeFileError error;
    std::string read;
  } cases[] = {
      {"C:\\d\\six.bin", 6, WholeFileError::kNone, bytes},
      {"C:\\d\\six.bin", 5, WholeFileError::kTooLarge, ""},
      {"C:\\d\\empty.bin", 0, WholeFileError::kNone, ""},
      {"C:\\d\\none.bin", 100, WholeFileError::kCannotOpen, ""},
  };
  for (const auto& c : cases) {
    TRFile file(&env);
    // Prefilled so that every case, failures included, must replace or clear the old contents.
    std::vector<uint8_t> read = {1, 2, 3};
    EXPECT_EQ(ReadWholeFile(&file, c.path, c.limit, &read), c.error) << c.path;
    EXPECT_EQ(std::string(read.begin(), read.end()), c.read) << c.path;
    if (c.error == WholeFileError::kCannotOpen) {
      // Only the missing file also checks the platform's last error.
      EXPECT_EQ(file.LastError(), platform::kErrorFileNotFound);
    }
    // Close must succeed even when the open failed.
    EXPECT_TRUE(file.Close());
  }
}

}  // namespace
}  // namespace archive
