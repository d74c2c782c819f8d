// Packages under every fault at every call: creating a package, adding new
// members, replacing one, deleting one, each ended by Close. Whatever call
// fails, is cut short, is silently damaged or kills the process, the package
// file is afterwards exactly as it was or exactly as the change leaves it:
// every member stored before reads back byte for byte with a fresh reader,
// a replaced member is its old or its new version, and success is reported
// only for the latter. Extraction is swept the same way: the target is the
// old file or the new one, never a part.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "archive/dex_pac.h"
#include "archive/fault_sweep.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;
using Members = std::map<std::string, Bytes>;
using test_support::FaultEnv;

Bytes Content(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * i % 251);
  return bytes;
}

class DexPacFaultTest : public ::testing::Test {
 protected:
  DexPacFaultTest() { env_.SetNow(0x5F5E1000); }

  std::string Source(const std::string& name, const Bytes& bytes) {
    return folder_.WriteFile("src_" + name, bytes);
  }

  // A package holding `members`, its bytes.
  Bytes Build(const std::string& path, const Members& members) {
    TRDexPac pac(path, "", &env_);
    EXPECT_TRUE(pac.OpenUpdate());
    for (const auto& member : members) {
      EXPECT_TRUE(pac.AddMember(Source(member.first, member.second), member.first, "", 0));
    }
    EXPECT_TRUE(pac.Close());
    return folder_.ReadFile(path);
  }

  // Every member of the package at `path` as a fresh reader finds it; a
  // member "?" stands for a package that does not open or a member that
  // does not extract.
  Members ReadMembers(const std::string& path) {
    Members members;
    TRDexPac pac(path, "", &env_);
    if (!pac.OpenRead()) return {{"?", Bytes()}};
    std::string out = folder_.Path("out.bin");
    for (size_t i = 0; i < pac.ItemCount(); ++i) {
      if (!pac.ExtractToFile(i, out)) return {{"?", Bytes()}};
      members[pac.Item(i).NameText()] = folder_.ReadFile(out);
    }
    return members;
  }

  // Sweeps `change` (made between OpenUpdate and Close) on a package that
  // holds `before` and holds `after` once changed.
  void Sweep(const Members& before, const std::function<bool(TRDexPac*)>& change,
             const Members& after) {
    std::string path = folder_.Path("p.dxp");
    const Bytes original = before.empty() ? Bytes() : Build(path, before);
    auto restore = [&] {
      if (before.empty()) {
        env_.DeleteFile(path);
      } else {
        folder_.WriteFile("p.dxp", original);
      }
    };
    auto operation = [&] {
      TRDexPac pac(path, "", &env_);
      return pac.OpenUpdate() && change(&pac) && pac.Close();
    };
    restore();
    ASSERT_TRUE(operation());
    ASSERT_EQ(ReadMembers(path), after);
    const Bytes changed = folder_.ReadFile(path);
    uint32_t calls =
        SweepFaults(&env_, folder_.Folder(), restore, operation, [&](const SweepOutcome& outcome) {
          bool exists = env_.GetFileAttributes(path) != platform::kInvalidAttributes;
          Bytes now = folder_.ReadFile(path);
          // The bytes of the two outcomes spare reading most files member by
          // member; any other file is read so.
          Members found = !exists                              ? Members()
                          : !before.empty() && now == original ? before
                          : now == changed                     ? after
                                                               : ReadMembers(path);
          if (outcome.succeeded) {
            EXPECT_EQ(found, after) << outcome.trace;
          } else if (found == before) {
            // Untouched: no file at all for a new package, else every byte.
            EXPECT_EQ(exists, !before.empty()) << outcome.trace;
            if (exists) EXPECT_EQ(folder_.ReadFile(path), original) << outcome.trace;
          } else {
            EXPECT_EQ(found, after) << outcome.trace;
          }
        });
    EXPECT_GT(calls, 20u);
  }

  FaultEnv env_;
  test_support::TempFolder folder_{&env_};
};

const Members kKept = {{"keep.txt", Content(100, 1)}, {"two.bin", Content(30001, 2)}};

// The source files are written before the sweep: faults are for the
// package's writes.
TEST_F(DexPacFaultTest, CreatingAPackage) {
  Members members = {{"a.txt", Content(10, 3)}, {"b.bin", Content(30000, 4)}};
  std::string a = Source("a.txt", members["a.txt"]), b = Source("b.bin", members["b.bin"]);
  Sweep(
      {},
      [&](TRDexPac* pac) {
        return pac->AddMember(a, "a.txt", "", 0) && pac->AddMember(b, "b.bin", "", 0);
      },
      members);
}

TEST_F(DexPacFaultTest, AddingNewMembers) {
  Members after = kKept;
  after["new.txt"] = Content(70, 5);
  after["empty"] = Bytes();
  std::string added = Source("new.txt", after["new.txt"]), empty = Source("empty", Bytes());
  Sweep(
      kKept,
      [&](TRDexPac* pac) {
        return pac->AddMember(added, "new.txt", "", 0) && pac->AddMember(empty, "empty", "", 0);
      },
      after);
}

TEST_F(DexPacFaultTest, ReplacingAMember) {
  Members after = kKept;
  after["two.bin"] = Content(40000, 6);
  std::string replacement = Source("two.bin.new", after["two.bin"]);
  Sweep(
      kKept,
      [&](TRDexPac* pac) {
        return pac->DeleteItem("TWO.BIN") && pac->AddMember(replacement, "two.bin", "", 0);
      },
      after);
}

TEST_F(DexPacFaultTest, DeletingAMember) {
  Members after = kKept;
  after.erase("two.bin");
  Sweep(
      kKept, [](TRDexPac* pac) { return pac->DeleteItem("two.bin"); }, after);
}

TEST_F(DexPacFaultTest, ExtractingOverAnExistingFile) {
  const Members many = {{"keep.txt", Content(100, 1)}, {"many.bin", Content(100000, 7)}};
  // The member of two blocks as this machine decodes it, then one of four
  // blocks decoded on the calling thread and on four workers, which read
  // ahead of what is written. Either is the package's second item.
  const std::vector<std::tuple<Members, std::string, uint32_t>> kCases = {
      {kKept, "two.bin", 0}, {many, "many.bin", 1}, {many, "many.bin", 4}};
  for (const auto& [members, name, threads] : kCases) {
    SCOPED_TRACE(name + " with " + std::to_string(threads) + " threads");
    std::string package = folder_.Path(name + std::to_string(threads) + ".dxp");
    Build(package, members);
    std::string target = folder_.Path("target.bin");
    const Bytes old_content = Content(5000, 9);
    const Bytes& new_content = members.at(name);
    auto restore = [&] { folder_.WriteFile("target.bin", old_content); };
    auto operation = [&, threads = threads] {
      TRDexPac pac(package, "", &env_);
      pac.SetWorkerThreads(threads);
      return pac.OpenRead() && pac.ExtractToFile(1, target);
    };
    SweepFaults(&env_, folder_.Folder(), restore, operation, [&](const SweepOutcome& outcome) {
      Bytes now = folder_.ReadFile(target);
      if (outcome.succeeded) {
        EXPECT_EQ(now, new_content) << outcome.trace;
      } else {
        EXPECT_TRUE(now == old_content || now == new_content) << outcome.trace;
      }
    });
  }
}

}  // namespace
}  // namespace archive
