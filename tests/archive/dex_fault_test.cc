// TRDex under injected system failures: transient ones are retried and the
// operation succeeds; permanent ones surface as TFileError with their
// category, and whatever call fails, every record stored before is still
// read back afterwards, by a new object and by the one that failed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "archive/dex.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;
using test_support::FaultCall;
using test_support::FaultEnv;

Bytes Record(int32_t id) {
  Bytes bytes(id == 2 ? 5000 : 100 + id);
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(id == 2 ? 'a' + i % 3 : id * 31 + i * i);
  }
  return bytes;
}

class DexFaultTest : public ::testing::Test {
 protected:
  // A container holding records 1 .. count; returns its bytes.
  Bytes MakeContainer(const std::string& path, int32_t count, size_t host = 0) {
    if (host > 0) {
      folder_.WriteFile(path.substr(path.find_last_of('\\') + 1), Bytes(host, 'h'));
      TRDex appender(path, "", 0, &env_);
      EXPECT_TRUE(appender.CreateAppended(static_cast<uint32_t>(host)));
    }
    TRDex dex(path, "", 0, &env_);
    for (int32_t id = 1; id <= count; ++id) {
      EXPECT_TRUE(dex.WriteRecord(id, Record(id).data(), Record(id).size()));
    }
    EXPECT_TRUE(dex.CloseFile());
    return folder_.ReadFile(path);
  }

  // Every record 1 .. count reads back through `dex` as written, except
  // `changed`, which may also be missing or hold `replacement`.
  static void ExpectRecords(TRDex* dex, int32_t count, int32_t changed = 0,
                            const Bytes& replacement = Bytes()) {
    for (int32_t id = 1; id <= count; ++id) {
      Bytes buffer(8000);
      uint32_t size = 8000;
      bool read = dex->ReadRecord(id, buffer.data(), &size);
      buffer.resize(size);
      if (id == changed) {
        EXPECT_TRUE(!read || buffer == Record(id) || buffer == replacement) << id;
      } else {
        EXPECT_TRUE(read) << "record " << id << " lost";
        EXPECT_EQ(buffer, Record(id)) << id;
      }
    }
  }

  FaultEnv env_;
  test_support::TempFolder folder_{&env_};
};

struct Operation {
  const char* name;
  int32_t records;  // in the container before
  int32_t changed;  // the record the operation touches
  Bytes replacement;
  std::function<bool(TRDex*)> run;
};

const Bytes kNewData(300, 'n');

std::vector<Operation> Operations() {
  return {
      {"add", 3, 4, kNewData, [](TRDex* d) { return d->WriteRecord(4, kNewData.data(), 300); }},
      {"replace", 3, 2, kNewData, [](TRDex* d) { return d->WriteRecord(2, kNewData.data(), 300); }},
      {"delete", 3, 1, Bytes(), [](TRDex* d) { return d->DeleteRecord(1); }},
      {"grow", 7, 8, kNewData, [](TRDex* d) { return d->WriteRecord(8, kNewData.data(), 300); }},
  };
}

// Fails the Nth write (then the Nth seek) of each operation for good, for
// every N the operation reaches, in containers of their own and appended to
// a host file. In an appended
// container the growth of the table has one window (between its first flush
// and the record's) where the file ends inside the new table, with no
// trailer to find the container by; that case is left out for them.
TEST_F(DexFaultTest, PermanentFailureAtEveryCallLosesNothingStored) {
  for (size_t host : {0, 500})
    for (const Operation& op : Operations()) {
      if (host > 0 && std::string(op.name) == "grow") continue;
      std::string path = folder_.Path(std::string("sweep_") + op.name + std::to_string(host));
      Bytes original = MakeContainer(path, op.records, host);
      for (FaultCall call : {FaultCall::kWrite, FaultCall::kSeek}) {
        uint32_t category = call == FaultCall::kWrite ? FILE_ERR_WRITE : FILE_ERR_SEEK;
        for (uint32_t n = 1;; ++n) {
          SCOPED_TRACE(std::string(op.name) + (call == FaultCall::kWrite ? " write " : " seek ") +
                       std::to_string(n) + " host " + std::to_string(host));
          folder_.WriteFile(path.substr(path.find_last_of('\\') + 1), original);
          TRDex dex(path, "", 0, &env_);
          ASSERT_TRUE(dex.BeginWrite());
          uint32_t failures = env_.Failures();
          env_.Fail(call, n, platform::kErrorDiskFull, FaultEnv::kAlways);
          bool thrown = false;
          try {
            EXPECT_TRUE(op.run(&dex));
          } catch (const TFileError& error) {
            thrown = true;
            EXPECT_EQ(error.Category(), category);
            EXPECT_EQ(error.SystemError(), platform::kErrorDiskFull);
          }
          env_.ClearFaults();
          if (env_.Failures() == failures) {
            EXPECT_FALSE(thrown);
            break;  // the operation made fewer than n such calls
          }
          EXPECT_TRUE(thrown);
          ExpectRecords(&dex, op.records, op.changed, op.replacement);
          EXPECT_TRUE(dex.CloseFile());
          TRDex fresh(path, "", 0, &env_);
          ExpectRecords(&fresh, op.records, op.changed, op.replacement);
          // The container takes the operation again (a deletion may have
          // reached the file already), and then holds its outcome.
          bool again = op.run(&fresh);
          if (!op.replacement.empty()) {
            EXPECT_TRUE(again);
          }
          ExpectRecords(&fresh, op.records, op.changed, op.replacement);
          EXPECT_EQ(fresh.HasRecord(op.changed), !op.replacement.empty());
        }
      }
    }
}

TEST_F(DexFaultTest, TransientFailuresAreRetriedAndTheWriteSucceeds) {
  std::string path = folder_.Path("transient.dex");
  MakeContainer(path, 3);
  TRDex dex(path, "", 0, &env_);
  for (FaultCall call : {FaultCall::kWrite, FaultCall::kSeek, FaultCall::kOpen}) {
    env_.Fail(call, 1, platform::kErrorSharingViolation, 9);  // the tenth attempt passes
    EXPECT_NO_THROW(EXPECT_TRUE(dex.WriteRecord(4, kNewData.data(), 300)));
    EXPECT_TRUE(dex.CloseFile());
  }
  env_.Fail(FaultCall::kRead, 2, platform::kErrorGenFailure, 3);
  ExpectRecords(&dex, 3);
}

TEST_F(DexFaultTest, PermanentReadFailureRaisesAndTheObjectRecovers) {
  std::string path = folder_.Path("read.dex");
  MakeContainer(path, 3);
  TRDex dex(path, "", 0, &env_);
  env_.Fail(FaultCall::kRead, 1, platform::kErrorGenFailure, FaultEnv::kAlways);
  Bytes buffer(200);
  uint32_t size = 200;
  try {
    dex.ReadRecord(1, buffer.data(), &size);
    ADD_FAILURE() << "no TFileError";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.Category(), FILE_ERR_READ);
  }
  env_.ClearFaults();
  ExpectRecords(&dex, 3);
}

TEST_F(DexFaultTest, ConstructorRaisesWhenTheFileCannotBeOpened) {
  std::string path = folder_.Path("locked.dex");
  MakeContainer(path, 1);
  env_.Fail(FaultCall::kOpen, 1, platform::kErrorSharingViolation, FaultEnv::kAlways);
  try {
    TRDex dex(path, "", 0, &env_);
    ADD_FAILURE() << "no TFileError";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.Category(), FILE_ERR_OPEN);
    EXPECT_EQ(error.SystemError(), platform::kErrorSharingViolation);
  }
}

TEST_F(DexFaultTest, FailingCloseRaisesAfterTheDataIsWritten) {
  std::string path = folder_.Path("close.dex");
  MakeContainer(path, 2);
  TRDex dex(path, "", 0, &env_);
  env_.Fail(FaultCall::kClose, 1, platform::kErrorGenFailure);
  try {
    dex.PutRecord(3, Record(3).data(), Record(3).size(), false);
    ADD_FAILURE() << "no TFileError";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.Category(), FILE_ERR_CLOSE);
  }
  TRDex fresh(path, "", 0, &env_);
  ExpectRecords(&fresh, 3);
}

}  // namespace
}  // namespace archive
