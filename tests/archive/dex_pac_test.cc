// TRDexPac: directory item bytes, member round trips at every block
// boundary, block layout, names, destinations and macros, deletion and id
// reuse, read-only packages, appended and protected packages, hostile
// directories and chains, and failures while adding.
#include "archive/dex_pac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "archive/container_image.h"
#include "archive/retry.h"
#include "support/sandbox_env.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Members = std::vector<std::pair<std::string, Bytes>>;

// 2017-03-14 12:34:56 as a packed DOS date/time.
constexpr uint32_t kDosTime = 0x4A6E645C;

// Same seed, same bytes: later checks rebuild the expected content by calling this again with the
// member's seed. Each byte costs two draws. When the first draw is not a multiple of 4 (three
// cases in four), the byte is 'a', 'b' or 'c'. Otherwise it is a full random byte. The result
// compresses well but is not uniform.
Bytes RandomBytes(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % 4 ? 'a' + random() % 3 : random());
  return bytes;
}

// Every test works inside a sandbox folder and checks what lands there.
class DexPacTest : public ::testing::Test {
 protected:
  // Each fixture gets its own sandbox root under the system temp folder. The root's name joins a
  // random number with a process-wide serial, so fixtures in one process or in parallel processes
  // never share a folder.
  DexPacTest() {
    static std::atomic<int> serial{0};
    // Pins the sandbox Env's clock, so whatever it reports as the current time is the same in
    // every run.
    env_.SetNow(0x5F5E1000);
    root_ = fs::temp_directory_path() / ("tr_pac_test_" + std::to_string(std::random_device()()) +
                                         "_" + std::to_string(serial++));
    // "out" is the usual extraction destination. The two folders below system32 are where the
    // [SYSDIR] and [iosysdir] targets of the macro test resolve.
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "win" / "system32" / "drivers");
    fs::create_directories(root_ / "win" / "system32" / "iosubsys");
    // Macro targets resolve through these two fields, so members extracted by target land inside
    // root_ rather than in the real Windows folders.
    env_.windows_folder = (root_ / "win").string();
    env_.system_folder = (root_ / "win" / "system32").string();
  }
  // Removes the whole sandbox, including anything a failed test left behind. Tests that set a
  // read-only attribute clear it first.
  ~DexPacTest() override { fs::remove_all(root_); }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // Ends with a separator, so callers can append a file name directly. Passed as a destination on
  // its own, it means "into this folder", keeping the stored name.
  std::string Out() const { return (root_ / "out").string() + "/"; }

  // Creates or truncates the file through the sandbox Env and stamps it with kDosTime. Extracted
  // copies of these sources can then be checked for that same time.
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string path = Path(name);
    std::unique_ptr<platform::FileHandle> file;
    EXPECT_EQ(env_.OpenFile(path, platform::OpenMode::kCreateAlways, &file), 0u);
    uint32_t written = 0;
    file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
    file->SetDosTime(kDosTime);
    file->Close();
    return path;
  }

  Bytes Read(const std::string& path) { return folder_.ReadFile(path); }

  // Reads the stored DOS time of a file through TRFile. Both the open and the read are checked as
  // separate expectations.
  uint32_t DosTimeOf(const std::string& path) {
    TRFile file(&env_);
    uint32_t time = 0;
    EXPECT_TRUE(file.OpenReadOnly(path));
    EXPECT_TRUE(file.GetDosTime(&time));
    return time;
  }

  // Paths below the sandbox root, relative, sorted.
  std::vector<std::string> Tree() const {
    // Files and folders alike are listed, so a Tree() taken before and after an operation shows
    // any file it created or left behind, temporary ones included.
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      files.push_back(fs::relative(entry.path(), root_).string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // Every member goes through the one scratch file "source.tmp", which is rewritten for each
  // member. AddMember must therefore have taken the source's bytes before the next Write replaces
  // them. The same target is given to every member.
  std::string Build(const std::string& name, const Members& members,
                    const std::string& target = "") {
    std::string package = Path(name);
    TRDexPac pac(package, "", &env_);
    EXPECT_TRUE(pac.OpenUpdate());
    for (const auto& member : members) {
      std::string source = Write("source.tmp", member.second);
      EXPECT_TRUE(pac.AddMember(source, member.first, target, 0)) << PacErrorText(pac.Error());
    }
    // The scratch source is removed before Close, so later Tree() snapshots never contain it.
    fs::remove(Path("source.tmp"));
    EXPECT_TRUE(pac.Close());
    return package;
  }

  // Rewrites every directory item of `package` through the container.
  void EditDirectory(const std::string& package,
                     const std::function<void(TRDexPacDirItem*)>& edit) {
    // Works on the raw container below TRDexPac. Tests can plant directory items, such as hostile
    // names or targets, that AddMember would refuse.
    TRDex dex(package, "", 0, &env_);
    // The directory record is a run of fixed-size items. The buffer is sized from RecordSize, and
    // the loop walks it in steps of TRDexPacDirItem::kSize.
    uint32_t size = dex.RecordSize(RECORD_DIRECTORY);
    Bytes bytes(size);
    ASSERT_TRUE(dex.ReadRecord(RECORD_DIRECTORY, bytes.data(), &size));
    for (size_t at = 0; at < size; at += TRDexPacDirItem::kSize) {
      TRDexPacDirItem item = TRDexPacDirItem::Decode(&bytes[at]);
      edit(&item);
      item.Encode(&bytes[at]);
    }
    ASSERT_TRUE(dex.WriteRecord(RECORD_DIRECTORY, bytes.data(), size));
    dex.CloseFile();
  }

  // Opens the package read-only just long enough to copy its chain words. The TRDexPac is closed
  // when it goes out of scope.
  std::vector<int32_t> Chains(const std::string& package) {
    TRDexPac pac(package, "", &env_);
    EXPECT_TRUE(pac.OpenRead());
    return pac.Chains();
  }

  // Writes each word as 4 little-endian bytes and replaces the whole chain record, whatever its
  // old length was. Tests can therefore shorten the table to its two reserved words, or point ids
  // anywhere.
  void SetChains(const std::string& package, const std::vector<int32_t>& words) {
    TRDex dex(package, "", 0, &env_);
    Bytes bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) {
      StoreLe32(static_cast<uint32_t>(words[i]), &bytes[4 * i]);
    }
    ASSERT_TRUE(dex.WriteRecord(RECORD_CHAINS, bytes.data(), static_cast<uint32_t>(bytes.size())));
    dex.CloseFile();
  }

  // A fault-injecting Env whose Windows and system folders lie in the sandbox.
  test_support::SandboxEnv env_;
  // Built from &env_, so it must be declared after env_; members are constructed in declaration
  // order.
  test_support::TempFolder folder_{&env_};
  fs::path root_;
};

// Layout pinned here: 4 bytes the item writes first, then little-endian FirstRecord (3), Size
// (30001 = 0x7531), DosTime and ItemFlags. The name field starts at byte 20, and the target field
// starts at 276. 276 − 20 gives a 256-byte name field, and 532 − 276 gives a 256-byte target
// field. Every unused byte is zero.
TEST(DirItemTest, BytesAreExactAndRoundTrip) {
  TRDexPacDirItem item;
  item.FirstRecord = 3;
  item.Size = 30001;
  item.DosTime = kDosTime;
  item.ItemFlags = 0x01020304;
  ASSERT_TRUE(item.SetName("Admin.exe"));
  ASSERT_TRUE(item.SetTarget("[SYSDIR]\\drivers"));
  Bytes bytes(TRDexPacDirItem::kSize);
  item.Encode(bytes.data());
  Bytes expected(532, 0);
  const uint8_t head[] = {0x34, 0x12, 0xFF, 0xFF, 3,    0,    0, 0, 0x31, 0x75,
                          0,    0,    0x5C, 0x64, 0x6E, 0x4A, 4, 3, 2,    1};
  std::copy(std::begin(head), std::end(head), expected.begin());
  std::string name = "Admin.exe", target = "[SYSDIR]\\drivers";
  std::copy(name.begin(), name.end(), expected.begin() + 20);
  std::copy(target.begin(), target.end(), expected.begin() + 276);
  EXPECT_EQ(bytes, expected);

  // Decode then Encode must give back any 532 bytes exactly. Decoding therefore keeps every byte,
  // including those after a name's NUL and any flag bits the code does not use.
  Bytes noise = RandomBytes(532, 7);
  Bytes again(532);
  TRDexPacDirItem::Decode(noise.data()).Encode(again.data());
  EXPECT_EQ(again, noise);

  // Names of 256 bytes fail and 255 succeed, which leaves room for the terminating NUL in the
  // 256-byte field. An embedded NUL also fails. A refused SetName leaves the earlier name in
  // place.
  EXPECT_FALSE(item.SetName(std::string(256, 'n')));
  EXPECT_FALSE(item.SetName(std::string("a\0b", 3)));
  EXPECT_EQ(item.NameText(), "Admin.exe");
  EXPECT_TRUE(item.SetName(std::string(255, 'n')));
  EXPECT_EQ(item.NameText().size(), 255u);
}

// The sizes straddle block edges: empty, one byte, a small pair, and 30000 (one full block) ± 1
// and its multiples. 90001 spans three full blocks plus a one-byte fourth. Seeding with the size
// gives every member different content.
TEST_F(DexPacTest, EveryBlockBoundaryRoundTripsWithItsTime) {
  const size_t kSizes[] = {0, 1, 64, 65, 29999, 30000, 30001, 60000, 90001};
  Members members;
  for (size_t size : kSizes) {
    members.push_back({"m" + std::to_string(size) + ".bin", RandomBytes(size, size)});
  }
  std::string package = Build("sizes.dxp", members);
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  ASSERT_EQ(pac.ItemCount(), members.size());
  for (const auto& member : members) {
    ASSERT_TRUE(pac.ExtractItem(member.first, Out()))
        << member.first << " " << PacErrorText(pac.Error());
    EXPECT_EQ(Read(Out() + member.first), member.second) << member.first;
    EXPECT_EQ(DosTimeOf(Out() + member.first), kDosTime) << member.first;
  }
  for (size_t i = 0; i < pac.ItemCount(); ++i) EXPECT_TRUE(pac.VerifyItem(i));
}

// Word i−1 holds the id that follows id i, and −1 ends a chain. Words 0 and 1 belong to the
// directory and chain records, so block ids start at 3. A size that is an exact multiple of 30000
// gets an extra empty block, and an empty member still owns one block.
TEST_F(DexPacTest, BlocksAreChainedAsTheFormatSays) {
  std::string package = Build(
      "blocks.dxp", {{"a", RandomBytes(30001, 1)}, {"b", RandomBytes(60000, 2)}, {"c", Bytes()}});
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  // a: 3 -> 4; b: 5 -> 6 -> 7 (empty last block); c: 8 (empty).
  EXPECT_EQ(pac.Chains(), (std::vector<int32_t>{-1, -1, 4, -1, 6, 7, -1, -1}));
  EXPECT_EQ(pac.Item(0).FirstRecord, 3);
  EXPECT_EQ(pac.Item(1).FirstRecord, 5);
  EXPECT_EQ(pac.Item(2).FirstRecord, 8);
  // RecordSize is the payload length; StoredSize is the length kept on disk. The two differ, which
  // is why a one-byte block is stored in 4.
  EXPECT_EQ(pac.RecordSize(4), 1u);
  EXPECT_EQ(pac.StoredSize(4), 4u);
  EXPECT_EQ(pac.RecordSize(7), 0u);
  EXPECT_TRUE(pac.HasRecord(7));
  // Three items of 532 bytes each, and one 4-byte word for each of ids 1 to 8.
  EXPECT_EQ(pac.RecordSize(RECORD_DIRECTORY), 3 * 532u);
  EXPECT_EQ(pac.RecordSize(RECORD_CHAINS), 8 * 4u);
  EXPECT_EQ(pac.Item(0).Signature, kDirItemSignature);
  EXPECT_EQ(pac.Item(1).Size, 60000u);
}

// OpenUpdate succeeds on a path where no file exists yet. The package file appears only when Close
// runs, and an unmodified close writes the empty container at the size pinned here.
TEST_F(DexPacTest, NewPackageAppearsAsAnEmptyContainerAtClose) {
  std::string package = Path("new.dxp");
  {
    TRDexPac pac(package, "", &env_);
    EXPECT_FALSE(pac.IsPresent());
    EXPECT_FALSE(pac.OpenRead());
    EXPECT_EQ(pac.Error(), PacError::kNotPresent);
    ASSERT_TRUE(pac.OpenUpdate());
    EXPECT_TRUE(pac.IsPresent());
    EXPECT_FALSE(fs::exists(package));  // not before it is finished
    EXPECT_EQ(pac.ItemCount(), 0u);
    EXPECT_FALSE(pac.HasRecord(RECORD_DIRECTORY));
    ASSERT_TRUE(pac.Close());  // unmodified: the empty container
    EXPECT_EQ(fs::file_size(package), 360u);
  }
  // Dropped without Close, a new package leaves nothing behind.
  std::string source = Write("s", Bytes{1});
  // The snapshot is taken after the source exists, so the only difference the unfinished package
  // can make is its own block file.
  auto before = Tree();
  {
    TRDexPac unfinished(Path("unfinished.dxp"), "", &env_);
    ASSERT_TRUE(unfinished.OpenUpdate());
    ASSERT_TRUE(unfinished.AddMember(source, "s", "", 0));
    EXPECT_NE(Tree(), before);  // its blocks are in a file of its own
  }
  EXPECT_EQ(Tree(), before);
}

// The preset size is checked against the formula pinned here. The source is 9 × 30000 bytes: nine
// full blocks and, as the size is an exact multiple, one empty block, which makes ten block
// records. A table preset to hold them stays at offset 96 with exactly that stored length. A
// package left at the default table size has to move its table further on and ends up larger.
TEST_F(DexPacTest, ATableSizedForEveryRecordNeverGrows) {
  std::string sized = Path("sized.dxp");
  std::string source = Write("s", RandomBytes(9 * 30000, 12));
  const uint32_t table = TRDexPac::TableSizeFor(10);
  EXPECT_EQ(table, (10 + 2 + 1 + 8) * 32u);
  {
    TRDexPac pac(sized, "", &env_);
    pac.SetTableSize(table);
    ASSERT_TRUE(pac.OpenUpdate());
    ASSERT_TRUE(pac.AddMember(source, "s", "", 0));
    ASSERT_TRUE(pac.Close());
    EXPECT_EQ(pac.Header().TableEntry.Offset, 96);
    EXPECT_EQ(pac.Header().TableEntry.StoredLength, static_cast<int32_t>(table));
  }
  std::string grown = Path("grown.dxp");
  TRDexPac pac(grown, "", &env_);
  ASSERT_TRUE(pac.OpenUpdate());
  ASSERT_TRUE(pac.AddMember(source, "s", "", 0));
  ASSERT_TRUE(pac.Close());
  EXPECT_GT(pac.Header().TableEntry.Offset, 96);
  EXPECT_LT(fs::file_size(sized), fs::file_size(grown));
}

// Lookup folds letter case, and a lookup stops at the first item that matches. The second "read
// me.txt" is reachable only by index through ExtractAt, and the spaces still count.
TEST_F(DexPacTest, NamesAreCaseBlindAndTheFirstOfEqualNamesWins) {
  std::string package = Build(
      "names.dxp",
      {{"Read Me.TXT", Bytes{1}}, {"read me.txt", Bytes{2}}, {"\xC6\xFC\xCB\xDC.txt", Bytes{3}}});
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  EXPECT_TRUE(pac.HasItem("READ ME.txt"));
  EXPECT_FALSE(pac.HasItem("ReadMe.txt"));
  ASSERT_TRUE(pac.ExtractItem("rEAD mE.tXT", Out()));
  // The file gets the stored name, whatever letter case the caller used (the
  // folder listing shows it on case-blind file systems too).
  std::vector<std::string> names;
  // Reading the folder listing proves the on-disk name keeps the stored case. A Read() by name
  // alone would succeed either way on a case-blind file system.
  for (const auto& entry : fs::directory_iterator(Out())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Read Me.TXT"});
  EXPECT_EQ(Read(Out() + "Read Me.TXT"), Bytes{1});
  ASSERT_TRUE(pac.ExtractAt(1, Out() + "second.bin"));
  EXPECT_EQ(Read(Out() + "second.bin"), Bytes{2});
  ASSERT_TRUE(pac.ExtractItem("\xC6\xFC\xCB\xDC.txt", Out()));
  EXPECT_EQ(Read(Out() + "\xC6\xFC\xCB\xDC.txt"), Bytes{3});
  EXPECT_FALSE(pac.ExtractItem("missing", Out()));
  EXPECT_EQ(pac.Error(), PacError::kNotFound);
}

// [SYSDIR] resolves to env_.system_folder. An empty destination uses the stored target. A bare
// file name keeps the target folder but renames the file. A full path ignores the target
// altogether.
TEST_F(DexPacTest, TargetsAndMacrosDecideWhereMembersGo) {
  std::string package = Build("macros.dxp", {{"x.sys", Bytes{7, 7}}}, "[SYSDIR]\\drivers");
  {
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenRead());
    ASSERT_TRUE(pac.ExtractItem("x.sys", ""));
    EXPECT_EQ(Read(env_.system_folder + "/drivers/x.sys"), (Bytes{7, 7}));
    ASSERT_TRUE(pac.ExtractItem("x.sys", "renamed.sys"));  // bare file name: target kept
    EXPECT_EQ(Read(env_.system_folder + "/drivers/renamed.sys"), (Bytes{7, 7}));
    ASSERT_TRUE(pac.ExtractItem("x.sys", Out() + "copy.bin"));
    EXPECT_EQ(Read(Out() + "copy.bin"), (Bytes{7, 7}));
  }
  // The rewrite uses lower case and a different macro: macros match without regard to case, and
  // [iosysdir] resolves to system32/iosubsys.
  EditDirectory(package, [](TRDexPacDirItem* item) { item->SetTarget("[iosysdir]"); });
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  ASSERT_TRUE(pac.ExtractItem("x.sys", ""));
  EXPECT_EQ(Read(env_.system_folder + "/iosubsys/x.sys"), (Bytes{7, 7}));
  // The package is closed so that EditDirectory can rewrite its file.
  pac.Close();

  // [INSTALLDIR] has no base until SetInstallFolder is called. Until then extraction fails with
  // kNoBase and writes nothing. Once set, the target resolves below that folder.
  EditDirectory(package, [](TRDexPacDirItem* item) { item->SetTarget("[INSTALLDIR]\\bin"); });
  TRDexPac unset(package, "", &env_);
  ASSERT_TRUE(unset.OpenRead());
  auto before = Tree();
  EXPECT_FALSE(unset.ExtractItem("x.sys", ""));
  EXPECT_EQ(unset.Error(), PacError::kNoBase);
  EXPECT_EQ(Tree(), before);
  fs::create_directories(root_ / "app" / "bin");
  unset.SetInstallFolder(Path("app"));
  ASSERT_TRUE(unset.ExtractItem("x.sys", ""));
  EXPECT_EQ(Read(Path("app") + "/bin/x.sys"), (Bytes{7, 7}));
}

// The existing read-only file is replaced, and the read-only attribute is put back afterwards. The
// attribute is cleared at the end so the fixture can delete the sandbox.
TEST_F(DexPacTest, ExtractingOverAReadOnlyFileKeepsItReadOnly) {
  std::string package = Build("ro.dxp", {{"f.txt", Bytes{1, 2, 3}}});
  std::string existing = Write("out/f.txt", Bytes{9});
  ASSERT_EQ(env_.SetFileAttributes(existing, platform::kAttributeReadOnly), 0u);
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  ASSERT_TRUE(pac.ExtractItem("f.txt", Out()));
  EXPECT_EQ(Read(existing), (Bytes{1, 2, 3}));
  EXPECT_TRUE(env_.GetFileAttributes(existing) & platform::kAttributeReadOnly);
  env_.SetFileAttributes(existing, platform::kAttributeNormal);
}

// Extraction writes a new file and renames it over the target: a link
// planted at the target's name is replaced, and the file it led to keeps
// its bytes (and its read-only attribute: a read-only file with other names
// is not replaced at all).
TEST_F(DexPacTest, ExtractionReplacesLinksInsteadOfWritingThroughThem) {
  // A hard link at f.txt shares its data with outside/secret.txt. Writing through the link would
  // change the secret file. Replacing the name instead leaves the secret with one link and its old
  // bytes.
  std::string package = Build("links.dxp", {{"f.txt", Bytes{1, 2, 3}}, {"g.txt", Bytes{4}}});
  fs::create_directories(root_ / "outside");
  std::string outside = Write("outside/secret.txt", Bytes{'s', 'e', 'c'});
  std::error_code error;
  fs::create_hard_link(outside, Out() + "f.txt", error);
  if (error) GTEST_SKIP() << "no hard links here: " << error.message();
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  ASSERT_TRUE(pac.ExtractItem("f.txt", Out()));
  EXPECT_EQ(Read(Out() + "f.txt"), (Bytes{1, 2, 3}));
  EXPECT_EQ(Read(outside), (Bytes{'s', 'e', 'c'}));
  EXPECT_EQ(fs::hard_link_count(outside), 1u);

  // When the linked file is read-only, extraction refuses outright with kLinkedTarget, and both
  // names keep the shared bytes.
  fs::create_hard_link(outside, Out() + "g.txt");
  ASSERT_EQ(env_.SetFileAttributes(outside, platform::kAttributeReadOnly), 0u);
  EXPECT_FALSE(pac.ExtractItem("g.txt", Out()));
  EXPECT_EQ(pac.Error(), PacError::kLinkedTarget);
  EXPECT_EQ(Read(Out() + "g.txt"), (Bytes{'s', 'e', 'c'}));
  EXPECT_NE(env_.GetFileAttributes(outside) & platform::kAttributeReadOnly, 0u);
  // Restores the attribute and drops the link, freeing the name g.txt for the symbolic-link case.
  env_.SetFileAttributes(outside, platform::kAttributeNormal);
  fs::remove(Out() + "g.txt");

  fs::create_symlink(outside, Out() + "g.txt", error);
  if (error) return;  // no symbolic links here (Windows XP has none for files)
  // After extraction g.txt is a plain file holding the member, not a link, and the file the link
  // pointed to is untouched.
  ASSERT_TRUE(pac.ExtractItem("g.txt", Out()));
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Out() + "g.txt")));
  EXPECT_EQ(Read(Out() + "g.txt"), Bytes{4});
  EXPECT_EQ(Read(outside), (Bytes{'s', 'e', 'c'}));
}

TEST_F(DexPacTest, AFailedExtractionLeavesTheTargetAsItWas) {
  // 70000 bytes fill blocks 3, 4 and 5, so id 4 is the middle block. Extraction gets past block 3
  // before it fails.
  std::string package = Build("bad.dxp", {{"a", RandomBytes(70000, 13)}});
  {
    // The second block's checksum no longer matches.
    ContainerImage image(&folder_, package);
    // EntryOf returns a copy. The changed copy is written back into image.entries so that Save
    // writes it.
    DexTableEntry entry = image.EntryOf(4);
    entry.Checksum ^= 1;
    for (auto& e : image.entries) {
      if (e.Id == 4) e = entry;
    }
    image.Save();  // into image.bytes; the file lies outside the image's folder
    Write("bad.dxp", image.bytes);
  }
  // Tree() is taken after the old target exists, so a failed run must leave even its temporary
  // file out.
  std::string existing = Write("out/a", Bytes{9, 9});
  auto before = Tree();
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  EXPECT_FALSE(pac.ExtractItem("a", Out()));
  EXPECT_EQ(pac.Error(), PacError::kBadBlock);
  EXPECT_EQ(Read(existing), (Bytes{9, 9}));
  EXPECT_EQ(Tree(), before);  // and no new file left beside it
}

// In code page 932 the second byte of a character may be "\" (SO, HYOU,
// NOU) or "|" (PO), and A and DI differ only in the letter case of their
// second byte: all are whole names, and A and DI are two members.
TEST_F(DexPacTest, JapaneseNamesAreWholeAndTrailBytesHaveNoLetterCase) {
  // The target passed to AddMember is a name of the same kind, so targets are also read by code
  // page 932.
  const std::vector<std::string> kNames = {"\x83\x5C.txt", "\x95\x5C\x94\x5C", "\x83\x7C.doc",
                                           "\x83\x41.txt", "\x83\x61.txt"};
  std::string package = Path("jp.dxp");
  {
    TRDexPac pac(package, "", &env_);
    pac.SetCodePage(932);
    ASSERT_TRUE(pac.OpenUpdate());
    for (size_t i = 0; i < kNames.size(); ++i) {
      std::string source = Write("src" + std::to_string(i), Bytes{static_cast<uint8_t>(i)});
      ASSERT_TRUE(pac.AddMember(source, kNames[i], "\x95\x5C", 0)) << PacErrorText(pac.Error());
    }
    ASSERT_TRUE(pac.Close());
  }
  TRDexPac pac(package, "", &env_);
  pac.SetCodePage(932);
  ASSERT_TRUE(pac.OpenRead());
  ASSERT_EQ(pac.ItemCount(), kNames.size());
  for (size_t i = 0; i < kNames.size(); ++i) {
    EXPECT_EQ(pac.Item(i).NameText(), kNames[i]);
    // Each member is extracted alone into the same file name and checked for its own byte. This
    // includes the two names that differ only in their trail byte (bytes 3 and 4).
    ASSERT_TRUE(pac.ExtractItem(kNames[i], Out() + "m.bin")) << i;
    EXPECT_EQ(Read(Out() + "m.bin"), Bytes{static_cast<uint8_t>(i)}) << i;
  }
  ASSERT_TRUE(pac.ExtractItem("\x83\x41.TXT", Out() + "m.bin"));  // ASCII letters fold
  EXPECT_EQ(Read(Out() + "m.bin"), Bytes{3});
  // Read by the rules of a single-byte code page, the names hold separators.
  pac.SetCodePage(1252);
  EXPECT_FALSE(pac.ExtractItem(kNames[0], Out() + "m.bin"));
  EXPECT_EQ(pac.Error(), PacError::kBadName);
}

TEST_F(DexPacTest, DeletedItemsFreeTheirIdsForLaterMembers) {
  // Member a (30001 bytes) holds blocks 3 and 4, and b holds block 5.
  std::string package = Build("del.dxp", {{"a", RandomBytes(30001, 3)}, {"b", Bytes{5}}});
  {
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenUpdate());
    // Deleting by "A" succeeds because lookup folds case. A second delete finds nothing and
    // reports kNotFound.
    ASSERT_TRUE(pac.DeleteItem("A"));
    EXPECT_FALSE(pac.DeleteItem("a"));
    EXPECT_EQ(pac.Error(), PacError::kNotFound);
    ASSERT_TRUE(pac.Close());
  }
  // Freed ids get word 0, while b's single block 5 still ends its chain with −1.
  EXPECT_EQ(Chains(package), (std::vector<int32_t>{-1, -1, 0, 0, -1}));
  {
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenRead());
    ASSERT_EQ(pac.ItemCount(), 1u);
    EXPECT_EQ(pac.Item(0).NameText(), "b");
    EXPECT_FALSE(pac.HasRecord(3));
    EXPECT_FALSE(pac.HasRecord(4));
  }
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenUpdate());
  // 30000 bytes need one full block and one empty block. The two ids freed earlier, 3 and 4, are
  // reused for them, so the table stays at five words, with 3 → 4 → end.
  ASSERT_TRUE(pac.AddMember(Write("c.src", RandomBytes(30000, 4)), "c", "", 0));
  ASSERT_TRUE(pac.Close());
  EXPECT_EQ(Chains(package), (std::vector<int32_t>{-1, -1, 4, -1, -1}));
  TRDexPac reader(package, "", &env_);
  ASSERT_TRUE(reader.OpenRead());
  ASSERT_TRUE(reader.ExtractItem("c", Out()));
  EXPECT_EQ(Read(Out() + "c"), RandomBytes(30000, 4));
}

// A package opened for reading refuses AddMember and DeleteItem with kReadOnly, yet Close still
// succeeds.
TEST_F(DexPacTest, ReadOnlyPackagesRefuseChanges) {
  std::string package = Build("ro.dxp", {{"a", Bytes{1}}});
  Bytes before = Read(package);
  std::string source = Write("s", Bytes{2});
  {
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenRead());
    EXPECT_FALSE(pac.AddMember(source, "b", "", 0));
    EXPECT_EQ(pac.Error(), PacError::kReadOnly);
    EXPECT_FALSE(pac.DeleteItem("a"));
    EXPECT_EQ(pac.Error(), PacError::kReadOnly);
    EXPECT_TRUE(pac.Close());
  }
  // With the file's read-only attribute set, OpenUpdate still succeeds but the package is
  // read-only, and every change is refused. The file's bytes stay identical throughout.
  ASSERT_EQ(env_.SetFileAttributes(package, platform::kAttributeReadOnly), 0u);
  {
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenUpdate());
    EXPECT_TRUE(pac.IsReadOnly());
    EXPECT_FALSE(pac.DeleteItem("a"));
    EXPECT_FALSE(pac.AddMember(source, "b", "", 0));
    EXPECT_TRUE(pac.Close());
  }
  env_.SetFileAttributes(package, platform::kAttributeNormal);
  EXPECT_EQ(Read(package), before);
}

// The package is glued after 5000 bytes of host data. OpenRead finds it at StartOffset 5000, and
// the member still reads back whole, so record offsets are taken from that start.
TEST_F(DexPacTest, AppendedAndProtectedPackagesOpen) {
  std::string package = Build("glue.dxp", {{"a", RandomBytes(40000, 5)}});
  Bytes exe = RandomBytes(5000, 6);
  Bytes glued = exe;
  Bytes pac_bytes = Read(package);
  glued.insert(glued.end(), pac_bytes.begin(), pac_bytes.end());
  std::string host = Write("setup.exe", glued);
  {
    TRDexPac pac(host, "", &env_);
    ASSERT_TRUE(pac.OpenRead());
    EXPECT_EQ(pac.StartOffset(), 5000u);
    ASSERT_TRUE(pac.ExtractItem("a", Out()));
    EXPECT_EQ(Read(Out() + "a"), RandomBytes(40000, 5));
  }

  std::string secret = Path("secret.dxp");
  {
    TRDexPac pac(secret, "opensesame", &env_);
    ASSERT_TRUE(pac.OpenUpdate());
    ASSERT_TRUE(pac.AddMember(Write("s", Bytes{4, 5}), "s", "", 0));
    ASSERT_TRUE(pac.Close());
  }
  // A password that differs only in the case of its last letter is refused with kBadPassword, so
  // passwords are compared exactly.
  TRDexPac wrong(secret, "opensesamE", &env_);
  EXPECT_FALSE(wrong.OpenRead());
  EXPECT_EQ(wrong.Error(), PacError::kBadPassword);
  EXPECT_FALSE(wrong.OpenUpdate());
  // A password for a package without one is refused for reading and
  // writing alike.
  for (bool update : {false, true}) {
    TRDexPac needless(package, "opensesame", &env_);
    EXPECT_FALSE(update ? needless.OpenUpdate() : needless.OpenRead());
    EXPECT_EQ(needless.Error(), PacError::kNoPassword);
  }
  TRDexPac right(secret, "opensesame", &env_);
  ASSERT_TRUE(right.OpenRead());
  ASSERT_TRUE(right.ExtractItem("s", Out()));
  EXPECT_EQ(Read(Out() + "s"), (Bytes{4, 5}));
}

// AddMember refuses names with separators, drive prefixes, "..", control characters, an empty name
// or 256 bytes, and refuses targets that are absolute or climb out, each with its own error.
// Nothing is added: the table keeps only its two reserved words.
TEST_F(DexPacTest, AddMemberRefusesHostileNamesAndTargets) {
  std::string package = Path("add.dxp");
  std::string source = Write("s", Bytes{1});
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenUpdate());
  for (const char* name : {"..", "a/b", "a\\b", "C:x", "", "x\n"}) {
    EXPECT_FALSE(pac.AddMember(source, name, "", 0)) << name;
    EXPECT_EQ(pac.Error(), PacError::kBadName);
  }
  EXPECT_FALSE(pac.AddMember(source, std::string(256, 'a'), "", 0));
  for (const char* target : {"..", "\\abs", "C:\\x", "[WINDIR]\\..\\x"}) {
    EXPECT_FALSE(pac.AddMember(source, "ok", target, 0)) << target;
    EXPECT_EQ(pac.Error(), PacError::kBadTarget);
  }
  EXPECT_FALSE(pac.AddMember(source, "ok", "[NOPE]", 0));
  EXPECT_EQ(pac.Error(), PacError::kUnknownMacro);
  // A source path that does not exist is reported as kSource, not as a name or target error.
  EXPECT_FALSE(pac.AddMember(Path("missing"), "ok", "", 0));
  EXPECT_EQ(pac.Error(), PacError::kSource);
  EXPECT_EQ(pac.ItemCount(), 0u);
  EXPECT_EQ(pac.Chains(), (std::vector<int32_t>{-1, -1}));
}

// Names planted straight into the directory, among them "nul" (a Windows device name), are refused
// with kBadName. This holds both for an explicit destination and for the stored target, and no
// file appears.
TEST_F(DexPacTest, HostileDirectoryItemsWriteNothing) {
  const char* kNames[] = {"../escape", "..\\escape", "/tmp/escape", "sub/escape",
                          "C:escape",  "..",         "x\x01y",      "nul"};
  std::string package = Build("hostile.dxp", {{"good", Bytes{1}}});
  auto before = Tree();
  for (const char* name : kNames) {
    EditDirectory(package, [&](TRDexPacDirItem* item) { item->SetName(name); });
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenRead());
    EXPECT_FALSE(pac.ExtractAt(0, Out())) << name;
    EXPECT_EQ(pac.Error(), PacError::kBadName);
    EXPECT_FALSE(pac.ExtractAt(0, "")) << name;
    EXPECT_EQ(Tree(), before) << name;
  }
  // A name filling all 256 bytes without a NUL is no plain name either.
  EditDirectory(package, [](TRDexPacDirItem* item) { item->Name.fill('a'); });
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());
  EXPECT_FALSE(pac.ExtractAt(0, Out()));
  EXPECT_EQ(Tree(), before);
  pac.Close();

  // A hostile stored target fails with kBadTarget when the target is used. Given an explicit
  // destination, the target is ignored and extraction succeeds.
  const char* kTargets[] = {"..", "..\\..\\tmp", "/tmp", "C:\\", "\\\\host\\share", "[WINDIR]\\.."};
  for (const char* target : kTargets) {
    EditDirectory(package, [&](TRDexPacDirItem* item) {
      item->SetName("good");
      item->SetTarget(target);
    });
    TRDexPac reader(package, "", &env_);
    ASSERT_TRUE(reader.OpenRead());
    EXPECT_FALSE(reader.ExtractItem("good", "")) << target;
    EXPECT_EQ(reader.Error(), PacError::kBadTarget);
    ASSERT_TRUE(reader.ExtractItem("good", Out())) << target;  // destination overrides
  }
}

// Each damaged table must make extraction, VerifyItem and PackedSize all fail with kBrokenChain,
// without writing anything. SetChains replaces the whole record each time, so each case starts
// from the listed words alone.
TEST_F(DexPacTest, BrokenChainsEndExtractionWithoutWriting) {
  // a: blocks 3 -> 4; b: block 5.
  std::string package = Build("chain.dxp", {{"a", RandomBytes(30001, 8)}, {"b", Bytes{1}}});
  const std::vector<std::vector<int32_t>> kChains = {
      {-1, -1, 3, -1, -1},   // 3 loops onto itself
      {-1, -1, 4, 3, -1},    // 3 -> 4 -> 3
      {-1, -1, 99, -1, -1},  // out of the table
      {-1, -1, 1, -1, -1},   // into the directory record
      {-1, -1, -1, -1, -1},  // ends one block early
      {-1, -1, 4, 5, -1},    // one block too many
      {-1, -1, 0, -1, -1},   // a free word in the chain
      {-1, -1},              // the table lost its words
  };
  auto before = Tree();
  for (const auto& chains : kChains) {
    SetChains(package, chains);
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenRead());
    EXPECT_FALSE(pac.ExtractItem("a", Out()));
    EXPECT_EQ(pac.Error(), PacError::kBrokenChain);
    EXPECT_FALSE(pac.VerifyItem(0));
    uint64_t packed = 0;
    EXPECT_FALSE(pac.PackedSize(0, &packed));
    EXPECT_EQ(Tree(), before);
  }
  // Deleting an item with a looping chain ends, and frees what it can.
  SetChains(package, {-1, -1, 4, 3, -1});
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenUpdate());
  ASSERT_TRUE(pac.DeleteItem("a"));
  EXPECT_EQ(pac.Chains(), (std::vector<int32_t>{-1, -1, 0, 0, -1}));
  EXPECT_TRUE(pac.ExtractItem("b", Out()));
  ASSERT_TRUE(pac.Close());

  // After the deletion, item 0 is b. Pointing its first record at id 2, the chain record itself,
  // is reported as a broken chain.
  EditDirectory(package, [](TRDexPacDirItem* item) { item->FirstRecord = 2; });
  TRDexPac first(package, "", &env_);
  ASSERT_TRUE(first.OpenRead());
  EXPECT_FALSE(first.ExtractAt(0, Out() + "x.bin"));
  EXPECT_EQ(first.Error(), PacError::kBrokenChain);
}

TEST_F(DexPacTest, DamagedBlocksAndDirectoriesAreReported) {
  std::string package = Build("damaged.dxp", {{"a", RandomBytes(100, 9)}});
  {
    TRDex dex(package, "", 0, &env_);
    Bytes other = RandomBytes(99, 10);  // one byte short of the item's size
    // Record 3 now holds 99 bytes while the item states 100. The length mismatch alone is enough
    // for VerifyItem to report kBadBlock.
    ASSERT_TRUE(dex.WriteRecord(3, other.data(), 99));
    dex.CloseFile();
  }
  {
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenRead());
    EXPECT_FALSE(pac.VerifyItem(0));
    EXPECT_EQ(pac.Error(), PacError::kBadBlock);
  }
  {
    TRDex dex(package, "", 0, &env_);
    Bytes tiny{1, 2, 3};
    // Three bytes are not even one whole 4-byte word.
    ASSERT_TRUE(dex.WriteRecord(RECORD_CHAINS, tiny.data(), 3));
    dex.CloseFile();
  }
  TRDexPac pac(package, "", &env_);
  ASSERT_TRUE(pac.OpenRead());  // a short chain record still has words 0 and 1
  EXPECT_EQ(pac.Chains(), (std::vector<int32_t>{-1, -1}));
}

// The nth write fails RetryPolicy::kAttempts times in a row, for nth = 1, 4, 7 and 10, so writes
// at different points in the add give up. A failure may come back as false or as a TFileError of
// the write category; both paths are accepted.
TEST_F(DexPacTest, FailedAddsLeaveNothingBehind) {
  std::string package = Build("faults.dxp", {{"keep", Bytes{1, 2}}});
  std::string source = Write("big", RandomBytes(70000, 11));
  const Bytes before = Read(package);
  for (uint32_t nth = 1; nth <= 12; nth += 3) {
    TRDexPac pac(package, "", &env_);
    ASSERT_TRUE(pac.OpenUpdate());
    // Enough failures in a row to outlast the retries of one write.
    env_.Fail(test_support::FaultCall::kWrite, nth, platform::kErrorWriteProtect,
              RetryPolicy::kAttempts);
    bool added = true;
    try {
      added = pac.AddMember(source, "big", "", 0);
    } catch (const TFileError& error) {
      added = false;
      EXPECT_EQ(error.Category(), FILE_ERR_WRITE);
    }
    env_.ClearFaults();
    EXPECT_FALSE(added);
    // The changes were dropped with the package's directory: it must be
    // opened again, and its file is as it was.
    EXPECT_EQ(pac.ItemCount(), 0u);
    EXPECT_FALSE(pac.AddMember(source, "big", "", 0));
    EXPECT_EQ(pac.Error(), PacError::kNotOpen);
    ASSERT_TRUE(pac.Close());
    EXPECT_EQ(Read(package), before) << nth;
    std::vector<int32_t> chains = Chains(package);
    ASSERT_GE(chains.size(), 3u);
    // The kept member's single block 3 still ends its chain. Any later word must be free and must
    // have no record behind it.
    EXPECT_EQ(chains[2], -1) << nth;
    for (size_t i = 3; i < chains.size(); ++i) {
      EXPECT_EQ(chains[i], 0) << nth;
      TRDex dex(package, "", 0, &env_);
      EXPECT_FALSE(dex.HasRecord(static_cast<int32_t>(i + 1))) << nth;
    }
    TRDexPac reader(package, "", &env_);
    ASSERT_TRUE(reader.OpenRead());
    ASSERT_TRUE(reader.ExtractItem("keep", Out()));
    EXPECT_EQ(Read(Out() + "keep"), (Bytes{1, 2}));
  }
}

}  // namespace
}  // namespace archive
