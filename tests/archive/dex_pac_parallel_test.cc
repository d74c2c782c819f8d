// Blocks packed and decoded on worker threads: every number of threads
// builds the same package bytes and writes the same files with the same
// times as one thread, members come in order, and a
// damaged block in the middle of a run ends it cleanly: the members before
// it written, the damaged one and those after it left as they were, no new
// file left behind, no thread left running, and the package still usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "archive/container_image.h"
#include "archive/dex_pac.h"
#include "platform/env_wrapper.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// 2017-03-14 12:34:56 as a packed DOS date/time.
constexpr uint32_t kDosTime = 0x4A6E645C;

Bytes Text(size_t length, uint32_t seed) {
  static const char* const kWords[] = {"block ", "member ", "chain ", "the ", "of ", "package\n"};
  std::mt19937 random(seed);
  Bytes bytes;
  while (bytes.size() < length) {
    const char* word = kWords[random() % 6];
    bytes.insert(bytes.end(), word, word + std::char_traits<char>::length(word));
  }
  bytes.resize(length);
  return bytes;
}

Bytes Noise(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Threads of this process, where the system shows them (-1 elsewhere).
long ThreadsOfThisProcess() {
  std::error_code error;
  fs::directory_iterator tasks("/proc/self/task", error);
  if (error) return -1;
  long count = 0;
  for (auto it = tasks; it != fs::directory_iterator(); it.increment(error)) ++count;
  return count;
}

// The system with its clock stopped at 2017-03-14 12:34:56 UTC.
class PinnedClockEnv : public platform::EnvWrapper {
 public:
  explicit PinnedClockEnv(platform::Env* base) : EnvWrapper(base) {}
  int64_t Now() override { return 1489494896; }
};

// Hands out paths in one folder and records the members as they come.
class FolderVisitor : public TRMemberVisitor {
 public:
  FolderVisitor(TRDexPac* pac, std::string folder) : pac_(pac), folder_(std::move(folder)) {}
  bool Start(size_t index, std::string* path) override {
    started.push_back(index);
    if (path) *path = folder_ + "\\" + pac_->Item(index).NameText();
    return index != refuse;
  }
  void Done(size_t index) override { done.push_back(index); }

  size_t refuse = static_cast<size_t>(-1);
  std::vector<size_t> started;
  std::vector<size_t> done;

 private:
  TRDexPac* pac_;
  std::string folder_;
};

class DexPacParallelTest : public ::testing::Test {
 protected:
  // Builds package `name` of `members` (scrambled and compressed unless
  // `flags` says otherwise) with `threads` workers and returns its path.
  std::string Build(const std::string& name,
                    const std::vector<std::pair<std::string, Bytes>>& members,
                    uint32_t flags = kDefaultStoreFlags, uint32_t threads = 0) {
    std::string package = folder_.Path(name);
    TRDexPac pac(package, "", &pinned_clock_);
    pac.SetStoreFlags(flags);
    pac.SetWorkerThreads(threads);
    EXPECT_TRUE(pac.OpenUpdate());
    for (const auto& member : members) {
      std::string source = folder_.WriteFile("source", member.second);
      TRFile file(env_);
      EXPECT_TRUE(file.OpenReadWrite(source) && file.SetDosTime(kDosTime));
      file.Close();
      EXPECT_TRUE(pac.AddMember(source, member.first, "", 0)) << PacErrorText(pac.Error());
    }
    EXPECT_TRUE(pac.Close());
    return package;
  }

  // A new empty folder in the test's folder.
  std::string Folder(const std::string& name) {
    std::string folder = folder_.Folder() + "\\" + name;
    EXPECT_EQ(env_->CreateDirectory(folder), platform::kErrorSuccess);
    folders_.push_back(folder);
    return folder;
  }

  uint32_t DosTimeOf(const std::string& path) {
    TRFile file(env_);
    uint32_t time = 0;
    EXPECT_TRUE(file.OpenReadOnly(path) && file.GetDosTime(&time));
    return time;
  }

  void ExpectFile(const std::string& path, const Bytes& bytes) {
    EXPECT_EQ(folder_.ReadFile(path), bytes) << path;
    EXPECT_EQ(DosTimeOf(path), kDosTime) << path;
  }

  // The new files an extraction left in `folder` ("~dx*.tmp").
  std::vector<platform::FoundFile> NewFilesIn(const std::string& folder) {
    std::vector<platform::FoundFile> found;
    env_->FindFiles(folder + "\\~dx*.tmp", &found);
    return found;
  }

  bool Exists(const std::string& path) {
    return env_->GetFileAttributes(path) != platform::kInvalidAttributes;
  }

  ~DexPacParallelTest() override {
    for (const std::string& folder : folders_) {
      std::vector<platform::FoundFile> found;
      env_->FindFiles(folder + "\\*", &found);
      for (const platform::FoundFile& file : found) env_->DeleteFile(folder + "\\" + file.name);
      env_->RemoveDirectory(folder);
    }
  }

  platform::Env* env_ = platform::Env::Default();
  // Packages are built at one pinned time, so that their bytes can be
  // compared.
  PinnedClockEnv pinned_clock_{env_};
  test_support::TempFolder folder_{env_};
  std::vector<std::string> folders_;
};

const std::vector<std::pair<std::string, Bytes>> kMembers = {
    {"empty", {}},
    {"one", {7}},
    {"exact", Text(30000, 1)},
    {"over", Text(30001, 2)},
    {"text", Text(250000, 3)},
    {"noise", Noise(95000, 4)},
    {"both",
     [] {
       Bytes bytes = Noise(40000, 5);
       Bytes text = Text(80000, 6);
       bytes.insert(bytes.end(), text.begin(), text.end());
       return bytes;
     }()},
};

TEST_F(DexPacParallelTest, EveryThreadCountBuildsTheSamePackage) {
  // A first run with workers starts whatever threads the process keeps (a
  // sanitizer's); after it, no run leaves a thread behind.
  Build("first.dxp", kMembers, kDefaultStoreFlags, 2);
  const long threads_before = ThreadsOfThisProcess();
  for (uint32_t flags : {kDefaultStoreFlags, uint32_t{STORE_COMPRESS}, uint32_t{0}}) {
    SCOPED_TRACE(flags);
    const Bytes one_thread = folder_.ReadFile(Build("one.dxp", kMembers, flags, 1));
    for (uint32_t threads : {2u, 3u, 8u, 0u}) {
      SCOPED_TRACE(threads);
      const std::string name = "built" + std::to_string(threads) + ".dxp";
      EXPECT_EQ(folder_.ReadFile(Build(name, kMembers, flags, threads)), one_thread);
      EXPECT_EQ(ThreadsOfThisProcess(), threads_before);
    }
  }
}

TEST_F(DexPacParallelTest, EveryThreadCountWritesTheSameFilesAndTimes) {
  std::string package = Build("all.dxp", kMembers);
  std::vector<size_t> all;
  for (size_t i = 0; i < kMembers.size(); ++i) all.push_back(i);
  for (uint32_t threads : {1u, 2u, 3u, 8u, 0u}) {
    SCOPED_TRACE(threads);
    TRDexPac pac(package, "", env_);
    pac.SetWorkerThreads(threads);
    ASSERT_TRUE(pac.OpenRead());
    std::string together = Folder("together" + std::to_string(threads));
    FolderVisitor visitor(&pac, together);
    ASSERT_TRUE(pac.ExtractItems(all, &visitor)) << PacErrorText(pac.Error());
    EXPECT_EQ(visitor.started, all);
    EXPECT_EQ(visitor.done, all);
    std::string alone = Folder("alone" + std::to_string(threads));
    for (const auto& member : kMembers) {
      ASSERT_TRUE(pac.ExtractItem(member.first, alone)) << member.first;
      ExpectFile(together + "\\" + member.first, member.second);
      ExpectFile(alone + "\\" + member.first, member.second);
    }
    FolderVisitor checker(&pac, "");
    EXPECT_TRUE(pac.VerifyItems(all, &checker));
    EXPECT_EQ(checker.done, all);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_TRUE(pac.VerifyItem(i));
  }
}

// How a block is damaged: the kind of damage and where it is found.
struct Damage {
  const char* what;
  uint32_t flags;  // store flags of the package
  // Changes the stored bytes and, to hide the damage from the checksum,
  // the entry.
  void (*apply)(Bytes* stored, DexTableEntry* entry);
};

const Damage kDamages[] = {
    // A changed byte: the checksum no longer matches.
    {"checksum", kDefaultStoreFlags, [](Bytes* stored, DexTableEntry*) { (*stored)[100] ^= 0x20; }},
    // A block that states another length, with a matching checksum: only
    // decoding finds it.
    {"stated length", STORE_COMPRESS,
     [](Bytes* stored, DexTableEntry* entry) {
       (*stored)[4] ^= 1;
       entry->Checksum = static_cast<int32_t>(ByteSum(stored->data(), stored->size()));
     }},
};

TEST_F(DexPacParallelTest, ADamagedBlockInTheMiddleEndsTheRunCleanly) {
  const Bytes a = Text(70000, 7), b = Text(330000, 8), c = Text(40000, 9);
  const Bytes old_content = {'o', 'l', 'd'};
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    std::string package = Build("damaged.dxp", {{"a", a}, {"b", b}, {"c", c}}, damage.flags);
    {
      // b's blocks come after a's three; its sixth block is damaged.
      ContainerImage image(&folder_, package);
      TRDexPac pac(package, "", env_);
      ASSERT_TRUE(pac.OpenRead());
      int32_t id = pac.Item(1).FirstRecord;
      for (int k = 0; k < 5; ++k) id = pac.Chains()[id - 1];
      pac.CloseFile();
      for (DexTableEntry& entry : image.entries) {
        if (entry.Id != id) continue;
        Bytes stored = image.StoredBytes(entry);
        damage.apply(&stored, &entry);
        std::copy(stored.begin(), stored.end(), image.bytes.begin() + entry.Offset);
      }
      image.Save();
    }
    for (uint32_t threads : {1u, 2u, 4u, 8u}) {
      SCOPED_TRACE(threads);
      const long threads_before = ThreadsOfThisProcess();
      std::string out = Folder(std::string("out_") + damage.what[0] + std::to_string(threads));
      for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(test_support::WriteWholeFile(env_, out + "\\" + name, old_content.data(),
                                                 old_content.size()));
      }
      TRDexPac pac(package, "", env_);
      pac.SetWorkerThreads(threads);
      ASSERT_TRUE(pac.OpenRead());
      FolderVisitor visitor(&pac, out);
      EXPECT_FALSE(pac.ExtractItems({0, 1, 2}, &visitor));
      EXPECT_EQ(pac.Error(), PacError::kBadBlock);
      EXPECT_EQ(visitor.started, (std::vector<size_t>{0, 1}));
      EXPECT_EQ(visitor.done, (std::vector<size_t>{0}));
      ExpectFile(out + "\\a", a);
      EXPECT_EQ(folder_.ReadFile(out + "\\b"), old_content);
      EXPECT_EQ(folder_.ReadFile(out + "\\c"), old_content);
      EXPECT_TRUE(NewFilesIn(out).empty());

      EXPECT_FALSE(pac.ExtractItem("b", out));
      EXPECT_EQ(pac.Error(), PacError::kBadBlock);
      EXPECT_EQ(folder_.ReadFile(out + "\\b"), old_content);
      EXPECT_FALSE(pac.VerifyItem(1));
      EXPECT_EQ(pac.Error(), PacError::kBadBlock);
      FolderVisitor checker(&pac, "");
      EXPECT_FALSE(pac.VerifyItems({0, 1, 2}, &checker));
      EXPECT_EQ(checker.done, (std::vector<size_t>{0}));
      EXPECT_TRUE(NewFilesIn(out).empty());
      // Every worker has ended, and the package reads on.
      EXPECT_EQ(ThreadsOfThisProcess(), threads_before);
      ASSERT_TRUE(pac.ExtractItem("c", out));
      ExpectFile(out + "\\c", c);
    }
  }
}

TEST_F(DexPacParallelTest, AMemberTheVisitorRefusesEndsTheRunUntouched) {
  std::string package = Build("refused.dxp", kMembers);
  std::string out = Folder("refused");
  TRDexPac pac(package, "", env_);
  pac.SetWorkerThreads(4);
  ASSERT_TRUE(pac.OpenRead());
  FolderVisitor visitor(&pac, out);
  visitor.refuse = 4;
  EXPECT_FALSE(pac.ExtractItems({2, 3, 4, 5}, &visitor));
  EXPECT_EQ(pac.Error(), PacError::kNone);
  EXPECT_EQ(visitor.started, (std::vector<size_t>{2, 3, 4}));
  EXPECT_EQ(visitor.done, (std::vector<size_t>{2, 3}));
  ExpectFile(out + "\\exact", kMembers[2].second);
  ExpectFile(out + "\\over", kMembers[3].second);
  EXPECT_FALSE(Exists(out + "\\text"));
  EXPECT_FALSE(Exists(out + "\\noise"));
  EXPECT_TRUE(NewFilesIn(out).empty());
  EXPECT_FALSE(pac.ExtractItems({0, 99}, &visitor));
  EXPECT_EQ(pac.Error(), PacError::kNotFound);
}

}  // namespace
}  // namespace archive
