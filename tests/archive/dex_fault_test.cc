// TRDex under injected system failures: transient ones are retried and the
// operation succeeds; permanent ones surface as TFileError with their
// category; and whatever call fails, is cut short, is silently damaged or
// kills the process, the file is afterwards the container as it was or as
// the change leaves it, never anything between.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "archive/dex.h"
#include "archive/fault_sweep.h"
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
  // A fixed clock: the header's times are the same in every run.
  DexFaultTest() { env_.SetNow(0x5F5E1000); }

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

  // Every record 1 .. count reads back through `dex` as written.
  static void ExpectRecords(TRDex* dex, int32_t count) {
    for (int32_t id = 1; id <= count; ++id) {
      Bytes buffer(8000);
      uint32_t size = 8000;
      EXPECT_TRUE(dex->ReadRecord(id, buffer.data(), &size)) << "record " << id << " lost";
      buffer.resize(size);
      EXPECT_EQ(buffer, Record(id)) << id;
    }
  }

  FaultEnv env_;
  test_support::TempFolder folder_{&env_};
};

struct Operation {
  const char* name;
  int32_t records;  // in the container before
  std::function<bool(TRDex*)> run;
};

const Bytes kNewData(300, 'n');

std::vector<Operation> Operations() {
  return {
      {"add", 3, [](TRDex* d) { return d->WriteRecord(4, kNewData.data(), 300); }},
      {"replace", 3, [](TRDex* d) { return d->WriteRecord(2, kNewData.data(), 300); }},
      {"delete", 3, [](TRDex* d) { return d->DeleteRecord(1); }},
      {"grow", 7, [](TRDex* d) { return d->WriteRecord(8, kNewData.data(), 300); }},
      {"two changes", 3,
       [](TRDex* d) { return d->DeleteRecord(3) && d->WriteRecord(1, kNewData.data(), 300); }},
  };
}

// Every record of the container at `path` as a fresh reader finds it; an
// entry with id 0 stands for a container that does not open.
std::map<int32_t, Bytes> ReadRecords(const std::string& path, platform::Env* env) {
  std::map<int32_t, Bytes> records;
  TRDex dex(path, "", 0, env);
  if (!dex.BeginRead()) return {{0, Bytes()}};
  for (int32_t id : dex.RecordIds()) {
    Bytes buffer(dex.RecordSize(id) + 1);
    uint32_t size = static_cast<uint32_t>(buffer.size());
    if (!dex.ReadRecord(id, buffer.data(), &size)) return {{0, Bytes()}};
    buffer.resize(size);
    records[id] = buffer;
  }
  return records;
}

// Every fault at every call of each operation, in containers of their own
// and appended to a host file: a fresh reader then finds the records as
// they were or as a run without faults leaves them (every earlier record
// intact, a replaced one old or new, never missing), and a run that reports
// success left the latter. A failed run that left the old records left the
// file untouched, byte for byte.
TEST_F(DexFaultTest, EveryFaultAtEveryCallLeavesTheOldOrTheNewContainer) {
  for (size_t host : {0, 500})
    for (const Operation& op : Operations()) {
      SCOPED_TRACE(std::string(op.name) + " host " + std::to_string(host));
      std::string name = std::string("sweep_") + op.name + std::to_string(host);
      std::string path = folder_.Path(name);
      const Bytes original = MakeContainer(path, op.records, host);
      const auto old_records = ReadRecords(path, &env_);
      auto restore = [&] { folder_.WriteFile(name, original); };
      auto operation = [&] {
        TRDex dex(path, "", 0, &env_);
        bool done = op.run(&dex);
        return dex.CloseFile() && done;
      };
      restore();
      ASSERT_TRUE(operation());
      const auto new_records = ReadRecords(path, &env_);
      const Bytes changed = folder_.ReadFile(path);
      ASSERT_NE(new_records, old_records);
      uint32_t calls = SweepFaults(&env_, folder_.Folder(), restore, operation,
                                   [&](const SweepOutcome& outcome) {
                                     Bytes now = folder_.ReadFile(path);
                                     auto records = now == original  ? old_records
                                                    : now == changed ? new_records
                                                                     : ReadRecords(path, &env_);
                                     if (outcome.succeeded) {
                                       EXPECT_EQ(records, new_records) << outcome.trace;
                                     } else if (records == old_records) {
                                       EXPECT_EQ(now, original) << outcome.trace;
                                     } else {
                                       EXPECT_EQ(records, new_records) << outcome.trace;
                                     }
                                   });
      EXPECT_GT(calls, 10u);
    }
}

// Creating a container in a new file, or appending one to a host file:
// afterwards there is the old file (no file at all for a new one) or the
// finished container, never a part of it.
TEST_F(DexFaultTest, EveryFaultAtEveryCallOfACreationLeavesNothingHalfMade) {
  const Bytes host = Record(2);
  for (bool appended : {false, true}) {
    SCOPED_TRACE(appended ? "appended" : "new file");
    std::string name = appended ? "host.exe" : "new.dex";
    std::string path = folder_.Path(name);
    auto restore = [&] {
      if (appended) {
        folder_.WriteFile(name, host);
      } else {
        env_.DeleteFile(path);
      }
    };
    auto operation = [&] {
      TRDex dex(path, "", 0, &env_);
      return appended ? dex.CreateAppended(static_cast<uint32_t>(host.size())) : dex.CreateNew();
    };
    restore();
    ASSERT_TRUE(operation());
    const Bytes made = folder_.ReadFile(path);
    SweepFaults(&env_, folder_.Folder(), restore, operation, [&](const SweepOutcome& outcome) {
      bool exists = env_.GetFileAttributes(path) != platform::kInvalidAttributes;
      Bytes now = folder_.ReadFile(path);
      if (outcome.succeeded) {
        EXPECT_EQ(now, made) << outcome.trace;
      } else if (appended) {
        EXPECT_TRUE(now == host || now == made) << outcome.trace;
      } else {
        EXPECT_TRUE(!exists || now == made) << outcome.trace;
      }
    });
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

// The constructor only stores the path; the first read opens the file, and
// raises when it cannot.
TEST_F(DexFaultTest, FirstReadRaisesWhenTheFileCannotBeOpened) {
  std::string path = folder_.Path("locked.dex");
  MakeContainer(path, 1);
  env_.Fail(FaultCall::kOpen, 1, platform::kErrorSharingViolation, FaultEnv::kAlways);
  const uint32_t opens = env_.Calls(FaultCall::kOpen);
  TRDex dex(path, "", 0, &env_);
  EXPECT_TRUE(dex.IsPresent());
  EXPECT_EQ(env_.Calls(FaultCall::kOpen), opens);
  try {
    dex.IsPasswordAccepted();
    ADD_FAILURE() << "no TFileError";
  } catch (const TFileError& error) {
    EXPECT_EQ(error.Category(), FILE_ERR_OPEN);
    EXPECT_EQ(error.SystemError(), platform::kErrorSharingViolation);
  }
  env_.ClearFaults();
  EXPECT_TRUE(dex.BeginRead());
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
