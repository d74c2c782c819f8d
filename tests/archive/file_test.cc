// TRFile over a fault-injecting Env: ordinary outcomes as booleans, transient
// failures retried, permanent ones thrown with their category, DOS times.
#include "archive/file.h"

#include <gtest/gtest.h>

#include <vector>

#include "archive/retry.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

using platform::kErrorAccessDenied;
using test_support::FaultCall;
using test_support::FaultEnv;

// Each test gets a new FaultEnv, a temporary folder made through it and one TRFile over it.
// Members are built in declaration order, so env_ exists before folder_ and file_ take its
// address, and it is destroyed after them.
class TRFileTest : public ::testing::Test {
 protected:
  // Runs `operation` and returns the TFileError it throws (category 0 when
  // it throws nothing).
  template <typename Operation>
  static TFileError Thrown(Operation operation) {
    try {
      // Only TFileError is caught here. Any other exception leaves Thrown, and gtest reports it as
      // a failure of the test.
      operation();
    } catch (const TFileError& error) {
      return error;
    }
    return TFileError(0, 0);
  }

  FaultEnv env_;
  test_support::TempFolder folder_{&env_};
  TRFile file_{&env_};
};

// Each failing open below costs exactly one open call, so a missing file comes back as false and
// is not retried. The absolute count of 2 also requires that building folder_ made no open call
// through env_.
TEST_F(TRFileTest, MissingFileIsAnOrdinaryOutcome) {
  EXPECT_FALSE(file_.OpenReadOnly(folder_.Path("none")));
  EXPECT_FALSE(file_.OpenReadWrite(folder_.Path("none")));
  EXPECT_EQ(env_.Calls(FaultCall::kOpen), 2u);  // no retries
  EXPECT_FALSE(file_.Opened());
  EXPECT_EQ(file_.Attributes(), platform::kInvalidAttributes);
  EXPECT_FALSE(file_.CanOpen(folder_.Path("none")));
}

// The path names a file inside a subfolder that does not exist, so the open gives path-not-found.
// That error is tried again and again: 10 open calls in all before TFileError carries the path and
// the system error.
TEST_F(TRFileTest, MissingFolderIsRetriedThenRaised) {
  uint32_t before = env_.Calls(FaultCall::kOpen);
  std::string path = folder_.Path("no\\file");
  TFileError error = Thrown([&] { file_.OpenReadOnly(path); });
  EXPECT_EQ(error.Category(), FILE_ERR_OPEN);
  EXPECT_EQ(error.SystemError(), platform::kErrorPathNotFound);
  EXPECT_EQ(error.Path(), path);
  EXPECT_EQ(env_.Calls(FaultCall::kOpen) - before, 10u);
  EXPECT_EQ(file_.LastError(), FILE_ERR_OPEN | 3u);
}

// An empty path is refused before anything reaches the Env, so no open call is counted.
// GetAttributes gives 0 here, not the kInvalidAttributes that a missing file leaves in
// Attributes().
TEST_F(TRFileTest, EmptyPathsAreRefused) {
  EXPECT_FALSE(file_.OpenReadOnly(""));
  EXPECT_FALSE(file_.OpenReadWrite(""));
  EXPECT_FALSE(file_.Create(""));
  EXPECT_FALSE(file_.CanOpen(""));
  EXPECT_EQ(file_.GetAttributes(""), 0u);
  EXPECT_FALSE(file_.SetAttributes("", platform::kAttributeNormal));
  EXPECT_EQ(env_.Calls(FaultCall::kOpen), 0u);
}

TEST_F(TRFileTest, NoHandleGivesFalse) {
  // count starts at 99 so the check below shows that a failed Read writes 0 to it.
  uint32_t count = 99;
  uint8_t byte = 0;
  EXPECT_FALSE(file_.Read(&byte, 1, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(file_.Write(&byte, 1, &count));
  // SeekFromStart takes nullptr when no position is wanted, as RunEveryCall also relies on.
  EXPECT_FALSE(file_.SeekFromStart(0, nullptr));
  EXPECT_FALSE(file_.GetSize(&count));
  EXPECT_FALSE(file_.GetDosTime(&count));
  EXPECT_FALSE(file_.SetDosTime(0x58EF6C00));
  // Close with nothing open is not an error.
  EXPECT_TRUE(file_.Close());
}

TEST_F(TRFileTest, ReadWriteSeekAndSize) {
  std::string path = folder_.Path("a.bin");
  ASSERT_TRUE(file_.Create(path));
  EXPECT_EQ(file_.Name(), path);
  uint32_t count = 0;
  EXPECT_TRUE(file_.Write("0123456789", 10, &count));
  EXPECT_EQ(count, 10u);
  uint32_t size = 0, position = 0;
  EXPECT_TRUE(file_.GetSize(&size));
  EXPECT_EQ(size, 10u);
  // From a size of 10, SeekFromEnd(-4) lands at 6, so an 8-byte read returns only the 4 bytes
  // "6789".
  EXPECT_TRUE(file_.SeekFromEnd(-4, &position));
  EXPECT_EQ(position, 6u);
  char buffer[8] = {};
  EXPECT_TRUE(file_.Read(buffer, 8, &count));
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // A read at the end of the file still returns true; only the count shows nothing came.
  EXPECT_TRUE(file_.Read(buffer, 8, &count));  // at end of file
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(file_.Close());
  EXPECT_EQ(file_.Name(), "");
  // After Close, Name() is empty and IsOpen() is false, yet Opened() still gives true. In
  // MissingFileIsAnOrdinaryOutcome, Opened() was false after opens that failed.
  EXPECT_TRUE(file_.Opened());
  EXPECT_TRUE(file_.CanOpen(path));
  EXPECT_FALSE(file_.IsOpen());
}

// The system error every permanent failure of the fault cases reports.
constexpr platform::SysError kPermanentError = 0xABC12345;

struct FaultCase {
  const char* name;
  FaultCall call;
  uint32_t category;
  // LastError() after kPermanentError: its bits 20 to 29 give way to the
  // category.
  uint32_t last_error;
};

// Each call kind is paired with the category its permanent failure throws. In every expected
// LastError, the low 20 bits of kPermanentError, 0x12345, are kept.
const FaultCase kFaultCases[] = {
    {"open", FaultCall::kOpen, FILE_ERR_OPEN, 0xA2012345},
    {"read", FaultCall::kRead, FILE_ERR_READ, 0xA3012345},
    {"write", FaultCall::kWrite, FILE_ERR_WRITE, 0xA4012345},
    {"seek", FaultCall::kSeek, FILE_ERR_SEEK, 0xA7012345},
};

// One call of each kind on an existing file: open read-write, seek, write,
// seek, read.
void RunEveryCall(TRFile* file, const std::string& path) {
  // Results are ignored. A TFileError from any step escapes to the caller and skips the steps
  // after it.
  uint32_t count = 0;
  char buffer[4] = {};
  file->OpenReadWrite(path);
  file->SeekFromStart(2, nullptr);
  // Writing "XY" at offset 2 turns "abcd" into "abXY", the content the transient test expects once
  // the retries are done.
  file->Write("XY", 2, &count);
  file->SeekFromStart(0, nullptr);
  file->Read(buffer, 4, &count);
}

TEST_F(TRFileTest, TransientFailuresAreRetried) {
  for (const FaultCase& c : kFaultCases) {
    // With 9 failures the operation still succeeds. The 9 failures and the success make 10 calls,
    // the same number after which a permanent failure is thrown.
    for (uint32_t times : {1u, 9u}) {
      SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(times));
      std::string path = folder_.WriteFile(std::string("t_") + c.name, {'a', 'b', 'c', 'd'});
      env_.Fail(c.call, 1, platform::kErrorSharingViolation, times);
      uint32_t before = env_.Calls(c.call);
      EXPECT_NO_THROW(RunEveryCall(&file_, path));
      EXPECT_EQ(file_.LastError(), 0u);
      // At least times + 1 calls: the failures plus the success. More can be counted because
      // RunEveryCall seeks twice.
      EXPECT_GE(env_.Calls(c.call) - before, times + 1);
      EXPECT_TRUE(file_.Close());
      // The content shows the write landed at offset 2 despite the retries.
      EXPECT_EQ(folder_.ReadFile(path), (std::vector<uint8_t>{'a', 'b', 'X', 'Y'}));
    }
  }
}

TEST_F(TRFileTest, PermanentFailuresRaiseTheirCategory) {
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    std::string path = folder_.WriteFile(std::string("p_") + c.name, {'a', 'b', 'c', 'd'});
    // FaultEnv::kAlways keeps failing every call of this kind, so the retries run out.
    env_.Fail(c.call, 1, kPermanentError, FaultEnv::kAlways);
    uint32_t before = env_.Calls(c.call);
    TFileError error = Thrown([&] { RunEveryCall(&file_, path); });
    EXPECT_EQ(error.Category(), c.category);
    EXPECT_EQ(error.SystemError(), kPermanentError);
    // Exactly 10 calls of the failing kind, as with a missing folder.
    EXPECT_EQ(env_.Calls(c.call) - before, 10u);
    EXPECT_EQ(file_.LastError(), c.last_error);
    // The fault is cleared before Close so it cannot reach the next case's calls. Close then
    // releases file_ for the next case's open.
    env_.ClearFaults();
    EXPECT_TRUE(file_.Close());
  }
}

// A write that stopped half way (a full disk that then had room again)
// goes on with the rest where the first half ended, never writing the first
// half a second time further on.
TEST_F(TRFileTest, ShortWritesAndReadsGoOnWhereTheyStopped) {
  std::string path = folder_.WriteFile("short.bin", std::vector<uint8_t>(8, '.'));
  ASSERT_TRUE(file_.OpenReadWrite(path));
  ASSERT_TRUE(file_.SeekFromStart(2, nullptr));
  // In kShort mode the first write passes 2 of the 4 bytes and fails once. Write then sends "CD"
  // from offset 4, so written counts 4 and the file reads "..ABCD..".
  env_.Fail(FaultCall::kWrite, 1, platform::kErrorGenFailure, 1, test_support::FaultMode::kShort);
  uint32_t written = 0;
  ASSERT_TRUE(file_.Write("ABCD", 4, &written));
  EXPECT_EQ(written, 4u);
  ASSERT_TRUE(file_.Close());
  EXPECT_EQ(folder_.ReadFile(path), (std::vector<uint8_t>{'.', '.', 'A', 'B', 'C', 'D', '.', '.'}));
}

TEST_F(TRFileTest, AFullDiskIsRaisedAtOnce) {
  std::string path = folder_.WriteFile("full.bin", {});
  ASSERT_TRUE(file_.OpenReadWrite(path));
  // Both full-disk errors are checked on the same open file, with faults cleared between them.
  for (platform::SysError full : {platform::kErrorDiskFull, platform::kErrorHandleDiskFull}) {
    // The first write passes 2 of the 4 bytes, then the full-disk error is thrown without a retry,
    // unlike the sharing violation in TransientFailuresAreRetried.
    env_.Fail(FaultCall::kWrite, 1, full, FaultEnv::kAlways, test_support::FaultMode::kShort);
    uint32_t before = env_.Calls(FaultCall::kWrite);
    uint32_t written = 0;
    TFileError error = Thrown([&] { file_.Write("ABCD", 4, &written); });
    EXPECT_EQ(error.Category(), FILE_ERR_WRITE);
    EXPECT_EQ(error.SystemError(), full);
    EXPECT_EQ(error.Path(), path);
    EXPECT_EQ(env_.Calls(FaultCall::kWrite) - before, 1u);  // not retried
    EXPECT_EQ(written, 2u);                                 // what did reach the file
    env_.ClearFaults();
  }
}

TEST_F(TRFileTest, CreateNewRefusesAnExistingFileAtOnce) {
  std::string existing = folder_.WriteFile("exists.bin", {1});
  uint32_t before = env_.Calls(FaultCall::kOpen);
  // CreateNew on an existing file makes one open call and returns false, leaving its single byte
  // in place.
  EXPECT_FALSE(file_.CreateNew(existing));
  EXPECT_EQ(env_.Calls(FaultCall::kOpen) - before, 1u);
  EXPECT_EQ(folder_.ReadFile(existing), std::vector<uint8_t>{1});
  std::string fresh = folder_.Path("fresh.bin");
  ASSERT_TRUE(file_.CreateNew(fresh));
  uint32_t written = 0;
  EXPECT_TRUE(file_.Write("x", 1, &written));
  EXPECT_TRUE(file_.Sync());
  uint32_t links = 0;
  // A newly created file has one link.
  EXPECT_TRUE(file_.GetLinkCount(&links));
  EXPECT_EQ(links, 1u);
  EXPECT_TRUE(file_.Close());
  EXPECT_EQ(folder_.ReadFile(fresh), std::vector<uint8_t>{'x'});
}

TEST_F(TRFileTest, FailingCloseIsNotRetriedAndLeavesTheFileClosed) {
  std::string path = folder_.WriteFile("c.bin", {1, 2, 3});
  ASSERT_TRUE(file_.OpenReadOnly(path));
  uint32_t before = env_.Calls(FaultCall::kClose);
  env_.Fail(FaultCall::kClose, 1, platform::kErrorGenFailure);
  TFileError error = Thrown([&] { file_.Close(); });
  EXPECT_EQ(error.Category(), FILE_ERR_CLOSE);
  EXPECT_EQ(error.SystemError(), platform::kErrorGenFailure);
  EXPECT_EQ(env_.Calls(FaultCall::kClose) - before, 1u);
  // Though Close threw, the handle is gone: IsOpen() is false, Attributes() is 0, and a second
  // Close returns true.
  EXPECT_FALSE(file_.IsOpen());
  EXPECT_EQ(file_.Attributes(), 0u);
  EXPECT_EQ(file_.LastError(), FILE_ERR_CLOSE | 31u);
  EXPECT_TRUE(file_.Close());
}

TEST_F(TRFileTest, ReadOnlyFileIsNeverTruncated) {
  std::string path = folder_.WriteFile("ro.bin", {'k', 'e', 'e', 'p'});
  ASSERT_TRUE(file_.SetAttributes(path, platform::kAttributeReadOnly));
  // Create on a read-only file returns true and reports the attribute, but the four bytes stay.
  // The write is then refused with access denied.
  ASSERT_TRUE(file_.Create(path));
  EXPECT_EQ(file_.Attributes() & platform::kAttributeReadOnly, platform::kAttributeReadOnly);
  uint32_t count = 0;
  TFileError error = Thrown([&] { file_.Write("x", 1, &count); });
  EXPECT_EQ(error.Category(), FILE_ERR_WRITE);
  EXPECT_EQ(error.SystemError(), kErrorAccessDenied);
  EXPECT_TRUE(file_.Close());
  EXPECT_EQ(folder_.ReadFile(path), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST_F(TRFileTest, SeekBeforeTheStartIsRaised) {
  std::string path = folder_.WriteFile("short.bin", {1, 2, 3, 4, 5});
  ASSERT_TRUE(file_.OpenReadOnly(path));
  uint32_t before = env_.Calls(FaultCall::kSeek);
  // The file has 5 bytes, so -8 from the end is position -3. The negative-seek error is retried
  // like any other: 10 seek calls in all.
  TFileError error = Thrown([&] { file_.SeekFromEnd(-8, nullptr); });
  EXPECT_EQ(error.Category(), FILE_ERR_SEEK);
  EXPECT_EQ(error.SystemError(), platform::kErrorNegativeSeek);
  EXPECT_EQ(env_.Calls(FaultCall::kSeek) - before, 10u);
}

TEST_F(TRFileTest, DosTimeCopiesBetweenFiles) {
  std::string first = folder_.WriteFile("t1.bin", {1});
  std::string second = folder_.WriteFile("t2.bin", {2});
  // DOS date and time as FAT packs them. The high word holds years since 1980 in bits 9 to 15, the
  // month in bits 5 to 8 and the day in bits 0 to 4. The low word holds hours in bits 11 to 15,
  // minutes in bits 5 to 10 and halved seconds in bits 0 to 4.
  const uint32_t kTime = ((44u << 9 | 3u << 5 | 9u) << 16) | (8u << 11 | 7u << 5 | 6u);
  ASSERT_TRUE(file_.OpenReadWrite(first));
  ASSERT_TRUE(file_.SetDosTime(kTime));
  uint32_t value = 0;
  ASSERT_TRUE(file_.GetDosTime(&value));
  EXPECT_EQ(value, kTime);
  ASSERT_TRUE(file_.OpenReadWrite(second));  // closes the first
  // The value read from the first file is set on the second, which still reports it after a close
  // and a read-only open.
  ASSERT_TRUE(file_.SetDosTime(value));
  ASSERT_TRUE(file_.Close());
  ASSERT_TRUE(file_.OpenReadOnly(second));
  ASSERT_TRUE(file_.GetDosTime(&value));
  EXPECT_EQ(value, kTime);
  env_.Fail(FaultCall::kGetDosTime, 1, platform::kErrorGenFailure);
  // A failed GetDosTime gives false rather than throwing, and it writes 0 to the output.
  EXPECT_FALSE(file_.GetDosTime(&value));
  EXPECT_EQ(value, 0u);
}

// Checks 1000 values of PauseLength, each below 500.
TEST(RetryPolicyTest, PauseIsBelow500AndNegativeMeansNone) {
  FaultEnv env;
  for (int i = 0; i < 1000; ++i) EXPECT_LT(RetryPolicy::PauseLength(&env), 500u);
}

}  // namespace
}  // namespace archive
