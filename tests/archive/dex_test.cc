// TRDex: the exact bytes of a new container, record round trips under every
// store flag, short and compressed records, space reuse, table growth,
// deletion, appended containers, kinds and passwords.
#include "archive/dex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "archive/container_image.h"
#include "codec/block_format.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;

// Deterministic pseudo-random bytes: the same length and seed always give the same bytes. A test
// can therefore rebuild its expected data later instead of keeping a copy, as
// ShortRecordsNeverOverrunAnExactBuffer does. Tests use this data where a record should not
// compress.
Bytes RandomBytes(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Fills `length` bytes by repeating one sentence, with byte i taken from text[i % text.size()].
// The repetition makes the data compressible, so tests use it where a record should be stored
// compressed. A length of 0 gives an empty vector.
Bytes TextBytes(size_t length) {
  const std::string text = "the lantern hangs by the door, the door stands open; ";
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(text[i % text.size()]);
  return bytes;
}

// Four bytes that DataBeginningWithTheBlockMagicIsStoredCompressed puts at the start of record
// data, either alone or followed by more bytes.
const uint8_t kMagic[] = {0xFF, 0x69, 0x19, 0xFF};

class DexTest : public ::testing::Test {
 protected:
  // Fixes the environment clock so that any time the container writes is known in advance;
  // NewContainerBytesAreExact expects this value in two header words.
  DexTest() { env_.SetNow(0x5F5E1000); }

  // Reads record `id` through `dex` into a buffer of exactly its size.
  static Bytes Read(TRDex* dex, int32_t id) {
    // The buffer is sized from RecordSize, so ReadRecord always gets an exact fit. For a missing
    // record the size is 0, the read fails and the EXPECT below reports the id.
    uint32_t size = dex->RecordSize(id);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    // `size` goes in as the buffer length and comes back as the length read, and the returned
    // vector is cut to that returned value.
    EXPECT_TRUE(dex->ReadRecord(id, buffer.get(), &size)) << "record " << id;
    return Bytes(buffer.get(), buffer.get() + size);
  }

  // Every TRDex in these tests takes &env_, so the clock, call counts, failures and file
  // attributes the tests set and inspect are this object's.
  test_support::FaultEnv env_;
  // Declared after env_ so env_ is constructed first; the folder keeps its address.
  test_support::TempFolder folder_{&env_};
};

TEST_F(DexTest, NewContainerBytesAreExact) {
  std::string path = folder_.Path("new.dex");
  TRDex dex(path, "", 0, &env_);
  EXPECT_FALSE(dex.IsPresent());
  dex.SetStoreOptions(true, false);  // plain table, so every byte is known
  dex.SetKeyText("lanterns");
  ASSERT_TRUE(dex.CreateNew());

  // 360 bytes in all: a 96-byte header, a 256-byte table at offset 96 (header words 17, 18 and 19
  // hold 96, 256 and 256), and an 8-byte trailer at 352, since 96 + 256 = 352 and 352 + 8 = 360.
  Bytes expected(360, 0);
  const uint32_t header[] = {96,         0,          0x301,      DEX_MAGIC,  1,          0x5F5E1000,
                             0x5F5E1000, 8,          1,          360,        0,          0,
                             0x4CBCB773, 0x00C678F7, 0x0000007F, 0xFFFFFFFF, 0xFFFFFFFE, 96,
                             256,        256,        0,          0,          0,          0};
  for (size_t i = 0; i < 24; ++i) StoreLe32(header[i], &expected[4 * i]);
  uint32_t sum = 0;
  for (size_t i = 0; i < 96; ++i) sum += expected[i];
  // The checksum in word 11 (byte 44) is the byte sum of the 96 header bytes, taken while word 11
  // is still 0. It is computed before the table is copied in, so it covers the header only.
  StoreLe32(sum, &expected[44]);
  // Header bytes 64..96 hold the table's own entry, starting with the -2 id, and the table's first
  // entry is an identical copy; every other table byte stays zero.
  std::copy(expected.begin() + 64, expected.begin() + 96, expected.begin() + 96);  // table
  StoreLe32(DEX_MAGIC, &expected[352]);
  // The trailer is the magic followed by the negated container length, here -360 stored as an
  // unsigned 32-bit word. AppendedContainerKeepsItsHost relies on this pair to find where a
  // container begins.
  StoreLe32(static_cast<uint32_t>(-360), &expected[356]);
  EXPECT_EQ(folder_.ReadFile(path), expected);
}

TEST_F(DexTest, NewContainerWithDefaultsScramblesItsTable) {
  std::string path = folder_.Path("default.dex");
  TRDex dex(path, "", 0, &env_);
  ASSERT_TRUE(dex.CreateNew());
  ContainerImage image(&folder_, path);
  ASSERT_EQ(image.bytes.size(), 360u);
  // 9 is also the Flags value that StoredFormsFollowLengthAndCompressibility expects in every
  // record entry written with default options.
  EXPECT_EQ(image.header.StoreFlags, 9u);
  EXPECT_EQ(image.header.TableEntry.Flags, 1);
  EXPECT_FALSE(IsZeroKey(image.header.Key));
  EXPECT_EQ(image.header.ContainerLength, 360u);
  EXPECT_EQ(image.entries.size(), 8u);
  EXPECT_EQ(image.entries[0].Id, RECORD_TABLE);
  EXPECT_EQ(image.entries[1].Id, RECORD_UNUSED);
  // Scrambled on disk: the table's first word is not -2 in the file.
  EXPECT_NE(LoadLe32(&image.bytes[96]), 0xFFFFFFFEu);
  // A fresh object opening the file and reading it shows that the scrambled table can be read
  // back.
  TRDex reopened(path, "", 0, &env_);
  EXPECT_TRUE(reopened.IsPresent());
  EXPECT_TRUE(reopened.BeginRead());
}

TEST_F(DexTest, RecordsRoundTripUnderEveryStoreFlag) {
  // The lengths sit on edges: 0, 1, 3, 4 and 5 around the 4-byte minimum stored length, 64 and 65
  // around the point where compression starts to be tried, and 30000 bytes of text against random
  // data for compressible against incompressible.
  const Bytes contents[] = {
      Bytes(),       Bytes{7},      Bytes{1, 2, 3},     Bytes{1, 2, 3, 4}, RandomBytes(5, 1),
      TextBytes(64), TextBytes(65), RandomBytes(65, 2), TextBytes(30000),  RandomBytes(30000, 3)};
  // Each flag value gets its own file, so the runs share no table.
  for (uint32_t flags : {0u, 1u, 8u, 9u}) {
    SCOPED_TRACE(flags);
    std::string path = folder_.Path("flags" + std::to_string(flags));
    {
      // Inside a block, the writer is closed and destroyed before the reader below opens the file,
      // so the reads come from the file and not from pending changes.
      TRDex dex(path, "", 0, &env_);
      dex.SetStoreFlags(flags);
      // Ids 3..12 make ten records. The initial table has 8 entries, one of them for itself, so
      // ids 3..9 fill it and id 10 forces it to grow.
      int32_t id = 3;
      for (const Bytes& data : contents)
        ASSERT_TRUE(dex.WriteRecord(id++, data.data(), data.size()));
      ASSERT_TRUE(dex.CloseFile());
    }
    TRDex dex(path, "", 0, &env_);
    int32_t id = 3;
    for (const Bytes& data : contents) {
      EXPECT_EQ(dex.RecordSize(id), data.size());
      EXPECT_EQ(Read(&dex, id), data) << "record " << id;
      ++id;
    }
    // The table counts as a record in RecordCount, hence 1 + 10.
    EXPECT_EQ(dex.Header().RecordCount, 1u + 10u);
    // In table order: record 10 took the old table's entry when it grew.
    EXPECT_EQ(dex.RecordIds(), (std::vector<int32_t>{10, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
    EXPECT_EQ(dex.Header().StoreFlags, flags);
  }
}

TEST_F(DexTest, StoredFormsFollowLengthAndCompressibility) {
  std::string path = folder_.Path("forms.dex");
  TRDex dex(path, "", 0, &env_);
  struct Case {
    int32_t id;
    Bytes data;
    // `compressed` says whether the stored bytes, once unscrambled, must form a compressed block.
    bool compressed;
  } cases[] = {
      {3, Bytes(), false},        {4, Bytes{9}, false},
      {5, TextBytes(4), false},   {6, TextBytes(64), false},       // never offered
      {7, TextBytes(65), true},   {8, RandomBytes(65, 4), false},  // not shorter
      {9, TextBytes(5000), true},
  };
  for (const Case& c : cases) ASSERT_TRUE(dex.WriteRecord(c.id, c.data.data(), c.data.size()));
  ASSERT_TRUE(dex.CloseFile());
  ContainerImage image(&folder_, path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DexTableEntry entry = image.EntryOf(c.id);
    EXPECT_EQ(entry.DataLength, static_cast<int32_t>(c.data.size()));
    EXPECT_EQ(entry.Flags, 9);
    Bytes stored = image.StoredBytes(entry);
    // Default stores scramble the bytes with the header key, so they are unscrambled before the
    // block check.
    TRCypher().Apply(stored.data(), stored.size(), image.header.Key);
    EXPECT_EQ(codec::IsCompressedBlock(stored.data(), stored.size()), c.compressed);
    if (c.compressed) {
      EXPECT_LT(entry.StoredLength, entry.DataLength);
    } else {
      // Plain records take at least 4 bytes on disk: data lengths 0, 1 and 4 all give StoredLength
      // 4, while 64 gives 64. The bytes past the data must be zero.
      EXPECT_EQ(entry.StoredLength, std::max<int32_t>(entry.DataLength, 4));
      EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), stored.begin()));
      EXPECT_TRUE(std::all_of(stored.begin() + c.data.size(), stored.end(),
                              [](uint8_t b) { return b == 0; }));
    }
  }
}

TEST_F(DexTest, ShortRecordsNeverOverrunAnExactBuffer) {
  std::string path = folder_.Path("short.dex");
  TRDex dex(path, "", 0, &env_);
  // Ids 10..14 hold records of 0..4 bytes, which fit in the initial table without growth.
  for (uint32_t length = 0; length <= 4; ++length) {
    Bytes data = RandomBytes(length, length);
    ASSERT_TRUE(dex.WriteRecord(10 + length, data.data(), length));
  }
  for (uint32_t length = 0; length <= 4; ++length) {
    // A heap buffer of exactly the data length: AddressSanitizer reports any
    // byte written past it.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[length]);
    // For length 0 this is a zero-size heap allocation, which is valid and must not be written to.
    uint32_t size = length;
    ASSERT_TRUE(dex.ReadRecord(10 + length, buffer.get(), &size));
    EXPECT_EQ(size, length);
    EXPECT_EQ(Bytes(buffer.get(), buffer.get() + length), RandomBytes(length, length));
  }
}

TEST_F(DexTest, SmallBufferReportsTheLengthNeeded) {
  std::string path = folder_.Path("small.dex");
  TRDex dex(path, "", 0, &env_);
  Bytes data = TextBytes(1000);
  ASSERT_TRUE(dex.WriteRecord(5, data.data(), data.size()));
  Bytes buffer(999);
  uint32_t size = 999;
  // A buffer one byte short fails with `size` set to the length needed (1000) and Status 0, so the
  // caller can resize and retry, as the next lines do.
  EXPECT_FALSE(dex.ReadRecord(5, buffer.data(), &size));
  EXPECT_EQ(size, 1000u);
  EXPECT_EQ(dex.Status(), 0u);
  buffer.resize(size);
  EXPECT_TRUE(dex.ReadRecord(5, buffer.data(), &size));
  EXPECT_EQ(buffer, data);
  // A missing record is false with status 0.
  EXPECT_FALSE(dex.ReadRecord(6, buffer.data(), &size));
  EXPECT_EQ(dex.Status(), 0u);
  EXPECT_EQ(dex.RecordSize(6), 0u);
  EXPECT_FALSE(dex.HasRecord(6));
}

TEST_F(DexTest, DataBeginningWithTheBlockMagicIsStoredCompressed) {
  std::string path = folder_.Path("magic.dex");
  TRDex dex(path, "", 0, &env_);
  // Case 0 is exactly the four bytes; case 1 extends them to 10 bytes; case 2 is 200 random bytes
  // with its first four replaced; case 3 repeats case 0 under another id.
  Bytes cases[] = {Bytes(kMagic, kMagic + 4), Bytes(kMagic, kMagic + 4), RandomBytes(200, 5),
                   Bytes(kMagic, kMagic + 4)};
  cases[1].insert(cases[1].end(), {0x0B, 0, 0, 0, 1, 2});  // a plausible block header
  std::copy(kMagic, kMagic + 4, cases[2].begin());         // incompressible after it
  int32_t id = 20;
  for (const Bytes& data : cases) ASSERT_TRUE(dex.WriteRecord(id++, data.data(), data.size()));
  id = 20;
  for (const Bytes& data : cases) EXPECT_EQ(Read(&dex, id++), data);
  ASSERT_TRUE(dex.CloseFile());
  // Without STORE_COMPRESS nothing is taken for a block: stored plain.
  std::string plain_path = folder_.Path("magic_plain.dex");
  TRDex plain(plain_path, "", 0, &env_);
  plain.SetStoreFlags(STORE_SCRAMBLE);
  ASSERT_TRUE(plain.WriteRecord(1, cases[1].data(), cases[1].size()));
  EXPECT_EQ(Read(&plain, 1), cases[1]);
  ASSERT_TRUE(plain.CloseFile());
  // Stored plain, the 10-byte record keeps StoredLength equal to its data length.
  EXPECT_EQ(ContainerImage(&folder_, plain_path).EntryOf(1).StoredLength, 10);
}

TEST_F(DexTest, RewriteFreesTheOldEntryFirst) {
  std::string path = folder_.Path("rewrite.dex");
  TRDex dex(path, "", 0, &env_);
  Bytes a = RandomBytes(100, 1), b = RandomBytes(100, 2), c = RandomBytes(80, 3);
  ASSERT_TRUE(dex.WriteRecord(1, a.data(), a.size()));
  ASSERT_TRUE(dex.WriteRecord(2, b.data(), b.size()));
  // The open container refuses other opens: closed before each look.
  ASSERT_TRUE(dex.CloseFile());
  // This snapshot gives the offsets that the rewrites below are compared against.
  ContainerImage before(&folder_, path);
  // No larger: back into its own place.
  ASSERT_TRUE(dex.WriteRecord(1, c.data(), c.size()));
  ASSERT_TRUE(dex.CloseFile());
  ContainerImage same(&folder_, path);
  // 80 bytes fit in record 1's old 100-byte place, so the offset does not change.
  EXPECT_EQ(same.EntryOf(1).Offset, before.EntryOf(1).Offset);
  EXPECT_EQ(same.EntryOf(1).StoredLength, 80);
  // Larger than any freed space: after the furthest entry, its old entry
  // left free.
  Bytes d = RandomBytes(300, 4);
  ASSERT_TRUE(dex.WriteRecord(1, d.data(), d.size()));
  ASSERT_TRUE(dex.CloseFile());
  ContainerImage moved(&folder_, path);
  // Record 2's end, its offset plus 100, is the furthest end in the file, so the 300-byte record
  // is placed there. Its old place becomes a RECORD_FREE entry.
  EXPECT_EQ(moved.EntryOf(1).Offset, before.EntryOf(2).Offset + 100);
  EXPECT_EQ(moved.EntryOf(RECORD_FREE).Offset, before.EntryOf(1).Offset);
  // 3 counts the table, record 1 and record 2; the free entry is not counted.
  EXPECT_EQ(moved.header.RecordCount, 3u);
  // These reads work after CloseFile, on the same object.
  EXPECT_EQ(Read(&dex, 1), d);
  EXPECT_EQ(Read(&dex, 2), b);
}

TEST_F(DexTest, FullTableGrowsAfterTheFurthestEntry) {
  std::string path = folder_.Path("grow.dex");
  TRDex dex(path, "", 0, &env_);
  std::vector<Bytes> records;
  for (int32_t id = 1; id <= 7; ++id) {
    records.push_back(RandomBytes(100, id));
    ASSERT_TRUE(dex.WriteRecord(id, records.back().data(), 100));
  }
  ASSERT_TRUE(dex.CloseFile());
  ContainerImage full(&folder_, path);
  EXPECT_EQ(full.entries.size(), 8u);
  int32_t end_of_seventh = full.EntryOf(7).Offset + 100;
  // Records begin at 352, where a new container's trailer began, so seven 100-byte records end at
  // 352 + 700 = 1052.
  EXPECT_EQ(end_of_seventh, 352 + 7 * 100);

  records.push_back(RandomBytes(200, 8));
  // With no free entry left, the table grows from 8 to 16 entries (512 bytes), placed at 1052. The
  // 200-byte record fits in the old table's 256 bytes at 96.
  ASSERT_TRUE(dex.WriteRecord(8, records.back().data(), 200));
  ASSERT_TRUE(dex.CloseFile());
  ContainerImage grown(&folder_, path);
  EXPECT_EQ(grown.header.TableEntry.Offset, end_of_seventh);
  EXPECT_EQ(grown.header.TableEntry.StoredLength, 512);
  ASSERT_EQ(grown.entries.size(), 16u);
  EXPECT_EQ(grown.entries[8].Id, RECORD_TABLE);
  // The old table's 256 bytes went to the new record at once.
  EXPECT_EQ(grown.entries[0].Id, 8);
  EXPECT_EQ(grown.entries[0].Offset, 96);
  EXPECT_EQ(grown.entries[0].StoredLength, 200);
  // The file ends with the trailer, after the new table.
  uint32_t length = grown.header.ContainerLength;
  EXPECT_EQ(grown.bytes.size(), length);
  EXPECT_EQ(LoadLe32(&grown.bytes[length - 8]), DEX_MAGIC);
  EXPECT_EQ(static_cast<int32_t>(LoadLe32(&grown.bytes[length - 4])),
            -static_cast<int32_t>(length));
  // The new table plus the trailer give at least 1052 + 512 + 8 = 1572 bytes.
  EXPECT_GE(length, static_cast<uint32_t>(end_of_seventh) + 512 + 8);

  TRDex reopened(path, "", 0, &env_);
  for (int32_t id = 1; id <= 8; ++id) EXPECT_EQ(Read(&reopened, id), records[id - 1]);
}

TEST_F(DexTest, DeleteFreesTheEntryAndAddsATrailer) {
  std::string path = folder_.Path("delete.dex");
  TRDex dex(path, "", 0, &env_);
  Bytes a = TextBytes(500), b = RandomBytes(50, 9);
  ASSERT_TRUE(dex.PutRecord(1, a.data(), a.size(), false));
  ASSERT_TRUE(dex.PutRecord(2, b.data(), b.size(), false));
  // The file is read here without a close, so PutRecord has already written the record to it;
  // RemoveRecord's change is likewise visible at once.
  size_t size = folder_.ReadFile(path).size();
  ASSERT_TRUE(dex.RemoveRecord(1));
  Bytes after = folder_.ReadFile(path);
  EXPECT_EQ(after.size(), size + 8);
  EXPECT_EQ(LoadLe32(&after[after.size() - 8]), DEX_MAGIC);
  EXPECT_FALSE(dex.HasRecord(1));
  EXPECT_FALSE(dex.RemoveRecord(1));
  // The table and record 2 remain.
  EXPECT_EQ(ContainerImage(&folder_, path).header.RecordCount, 2u);
  TRDex reopened(path, "", 0, &env_);
  EXPECT_EQ(Read(&reopened, 2), b);
  // `start` is seeded with 99 so the test can see FindAppended overwrite it with 0: the container
  // begins at the start of the file.
  uint32_t start = 99, file_size = 0;
  EXPECT_TRUE(reopened.FindAppended(&start, &file_size));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(file_size, size + 8);
}

TEST_F(DexTest, TableMarkersAndZeroAreNoRecordIds) {
  std::string path = folder_.Path("ids.dex");
  TRDex dex(path, "", 0, &env_);
  uint8_t byte = 1;
  uint32_t size = 1;
  // Each marker id is refused for writing, reading and deleting.
  for (int32_t id : {RECORD_UNUSED, RECORD_FREE, RECORD_TABLE}) {
    EXPECT_FALSE(dex.WriteRecord(id, &byte, 1));
    EXPECT_FALSE(dex.ReadRecord(id, &byte, &size));
    EXPECT_FALSE(dex.DeleteRecord(id));
  }
  // Negative ids other than the markers are records.
  ASSERT_TRUE(dex.WriteRecord(-16, &byte, 1));
  EXPECT_TRUE(dex.ReadRecord(-16, &byte, &size));
}

TEST_F(DexTest, AppendedContainerKeepsItsHost) {
  Bytes host = RandomBytes(1000, 11);
  std::string path = folder_.WriteFile("host.exe", host);
  TRDex dex(path, "", 0, &env_);
  // IsPresent is true for a file that holds no container; BeginRead then fails with DEX_BAD_MAGIC.
  EXPECT_TRUE(dex.IsPresent());
  EXPECT_TRUE(dex.IsPasswordAccepted());
  EXPECT_FALSE(dex.BeginRead());
  EXPECT_EQ(dex.Status(), DEX_BAD_MAGIC);
  uint32_t start = 99, file_size = 0;
  // With no container found, `start` is 0 and `file_size` is the whole 1000-byte host, which
  // CreateAppended takes as the offset where the new container begins.
  EXPECT_FALSE(dex.FindAppended(&start, &file_size));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(file_size, 1000u);
  ASSERT_TRUE(dex.CreateAppended(file_size));
  Bytes tag = {'t', 'a', 'g'};
  ASSERT_TRUE(dex.PutRecord(-16, tag.data(), tag.size(), false));

  Bytes file = folder_.ReadFile(path);
  EXPECT_TRUE(std::equal(host.begin(), host.end(), file.begin()));
  // The image is read from offset 1000, and ContainerLength counts only the appended bytes.
  ContainerImage image(&folder_, path, 1000);
  EXPECT_EQ(image.header.ContainerLength, file.size() - 1000);
  TRDex reopened(path, "", 0, &env_);
  EXPECT_EQ(reopened.StartOffset(), 1000u);
  EXPECT_EQ(Read(&reopened, -16), tag);
  EXPECT_TRUE(reopened.FindAppended(&start, &file_size));
  EXPECT_EQ(start, 1000u);
  EXPECT_EQ(file_size, file.size());
}

TEST_F(DexTest, FilesShorterThanATrailerHoldNoContainer) {
  for (size_t length = 0; length < 8; ++length) {
    SCOPED_TRACE(length);
    std::string path = folder_.WriteFile("tiny" + std::to_string(length), RandomBytes(length, 1));
    // Seeks are counted across construction only. For a file shorter than the 8-byte trailer,
    // opening must make no failing call and no seek beyond the one for the header.
    uint32_t seeks = env_.Calls(test_support::FaultCall::kSeek);
    TRDex dex(path, "", 0, &env_);
    EXPECT_TRUE(dex.IsPresent());
    EXPECT_EQ(env_.Failures(), 0u);
    EXPECT_LE(env_.Calls(test_support::FaultCall::kSeek) - seeks, 1u);  // the header's, at 0
    uint32_t start = 99, file_size = 99;
    EXPECT_FALSE(dex.FindAppended(&start, &file_size));
    EXPECT_EQ(file_size, length);
    ASSERT_TRUE(dex.CreateAppended(file_size));
    // CreateAppended adds a whole 360-byte new container after the tiny file.
    EXPECT_EQ(folder_.ReadFile(path).size(), length + 360);
    TRDex reopened(path, "", 0, &env_);
    EXPECT_EQ(reopened.StartOffset(), length);
    EXPECT_TRUE(reopened.BeginRead());
  }
}

TEST_F(DexTest, MissingFileIsCreatedOnFirstWrite) {
  std::string path = folder_.Path("later.dex");
  TRDex dex(path, "", 0, &env_);
  EXPECT_FALSE(dex.IsPresent());
  EXPECT_FALSE(dex.BeginRead());
  // CreateAppended fails on a missing file, but WriteRecord creates it.
  EXPECT_FALSE(dex.CreateAppended(0));
  Bytes data = TextBytes(300);
  ASSERT_TRUE(dex.WriteRecord(1, data.data(), data.size()));
  EXPECT_TRUE(dex.IsPresent());
  EXPECT_FALSE(dex.CreateNew());  // present now
  EXPECT_EQ(Read(&dex, 1), data);
}

TEST_F(DexTest, KindIsWrittenAndRequired) {
  std::string path = folder_.Path("kind.dex");
  {
    TRDex dex(path, "", 0, &env_);
    dex.SetKind(-5);
    ASSERT_TRUE(dex.CreateNew());
  }
  // The kind -5 is written sign-extended to 32 bits.
  EXPECT_EQ(ContainerImage(&folder_, path).header.Kind, 0xFFFFFFFBu);
  // A kind of 0 and the container's own kind -5 both open; 86 fails with DEX_BAD_KIND.
  for (int16_t kind : {0, -5, 86}) {
    TRDex dex(path, "", 0, &env_);
    dex.SetKind(kind);
    EXPECT_EQ(dex.BeginRead(), kind != 86);
    EXPECT_EQ(dex.Status(), kind == 86 ? DEX_BAD_KIND : 0u);
  }
}

TEST_F(DexTest, PasswordProtectsTheHeaderAndKeysTheRecords) {
  std::string path = folder_.Path("secret.dex");
  Bytes data = TextBytes(400);
  {
    TRDex dex(path, "opensesame", 0, &env_);
    ASSERT_TRUE(dex.WriteRecord(1, data.data(), data.size()));
    EXPECT_EQ(dex.Header().Key, KeyFromText("opensesame"));
  }
  Bytes file = folder_.ReadFile(path);
  // Byte 64 holds the start of the header's copy of the table entry, -2 in a plain container; with
  // a password it reads differently.
  EXPECT_NE(LoadLe32(&file[64]), 0xFFFFFFFEu);  // protected
  // Both an empty and a wrong password find the file present but are refused, with
  // DEX_BAD_PASSWORD.
  for (const char* password : {"", "wrong"}) {
    TRDex dex(path, password, 0, &env_);
    EXPECT_TRUE(dex.IsPresent());
    EXPECT_FALSE(dex.IsPasswordAccepted());
    EXPECT_FALSE(dex.BeginRead());
    EXPECT_EQ(dex.Status(), DEX_BAD_PASSWORD);
  }
  TRDex dex(path, "opensesame", 0, &env_);
  EXPECT_TRUE(dex.IsPasswordAccepted());
  EXPECT_EQ(Read(&dex, 1), data);
  Bytes more = RandomBytes(70, 3);
  ASSERT_TRUE(dex.WriteRecord(2, more.data(), more.size()));
  EXPECT_EQ(Read(&dex, 2), more);
}

TEST_F(DexTest, PasswordCannotWriteIntoAPlainContainer) {
  std::string path = folder_.Path("plain.dex");
  Bytes data = TextBytes(100);
  {
    TRDex dex(path, "", 0, &env_);
    ASSERT_TRUE(dex.PutRecord(1, data.data(), data.size(), false));
  }
  Bytes before = folder_.ReadFile(path);
  TRDex dex(path, "pw", 0, &env_);
  // A password is accepted for reading a plain container, but writing and removing fail with
  // DEX_BAD_PASSWORD, and the file stays the same byte for byte.
  EXPECT_TRUE(dex.IsPasswordAccepted());
  EXPECT_EQ(Read(&dex, 1), data);  // reading is fine
  EXPECT_FALSE(dex.WriteRecord(2, data.data(), data.size()));
  EXPECT_EQ(dex.Status(), DEX_BAD_PASSWORD);
  EXPECT_FALSE(dex.RemoveRecord(1));
  ASSERT_TRUE(dex.CloseFile());
  EXPECT_EQ(folder_.ReadFile(path), before);
}

// Changes reach the file when it is closed, all at once; a read-only file
// is not changed at all.
TEST_F(DexTest, ChangesReachTheFileAtCloseAndNeverAReadOnlyOne) {
  std::string path = folder_.Path("session.dex");
  Bytes a = TextBytes(300), b = RandomBytes(40, 8);
  // The temporary creates the container and is destroyed at the end of this statement, before
  // `empty` is read.
  ASSERT_TRUE(TRDex(path, "", 0, &env_).CreateNew());
  const Bytes empty = folder_.ReadFile(path);
  {
    TRDex dex(path, "", 0, &env_);
    ASSERT_TRUE(dex.WriteRecord(1, a.data(), a.size()));
    ASSERT_TRUE(dex.WriteRecord(2, b.data(), b.size()));
    EXPECT_EQ(Read(&dex, 1), a);  // read from the changes
    // The file is held while it is open for writing; dropped, the changes
    // never reached it.
    dex.DiscardChanges();
    EXPECT_EQ(folder_.ReadFile(path), empty);
    // DiscardChanges also drops record 1 from the object, not only from what would be written.
    EXPECT_FALSE(dex.HasRecord(1));
    ASSERT_TRUE(dex.WriteRecord(1, a.data(), a.size()));
    // Only the second write of record 1 reaches the file; record 2 went with the discarded
    // changes.
    ASSERT_TRUE(dex.CloseFile());
  }
  TRDex reader(path, "", 0, &env_);
  EXPECT_EQ(Read(&reader, 1), a);
  EXPECT_FALSE(reader.HasRecord(2));
  // The reader is closed before the attributes change below.
  reader.CloseFile();

  const Bytes before = folder_.ReadFile(path);
  ASSERT_EQ(env_.SetFileAttributes(path, platform::kAttributeReadOnly), 0u);
  TRDex dex(path, "", 0, &env_);
  // A read-only file refuses writing and removal, but reads still succeed.
  EXPECT_FALSE(dex.BeginWrite());
  EXPECT_FALSE(dex.WriteRecord(3, b.data(), b.size()));
  EXPECT_FALSE(dex.RemoveRecord(1));
  EXPECT_EQ(Read(&dex, 1), a);
  dex.CloseFile();
  // The attributes are set back to normal before the file is compared with its earlier bytes.
  env_.SetFileAttributes(path, platform::kAttributeNormal);
  EXPECT_EQ(folder_.ReadFile(path), before);
}

TEST_F(DexTest, KeyTextAndRandomKeySetTheRecordKey) {
  std::string keyed = folder_.Path("keyed.dex"), random = folder_.Path("random.dex");
  TRDex a(keyed, "", 0, &env_);
  a.SetKeyText("lanterns");
  ASSERT_TRUE(a.CreateNew());
  // SetKeyText puts KeyFromText of the same text in the header.
  EXPECT_EQ(ContainerImage(&folder_, keyed).header.Key, KeyFromText("lanterns"));
  TRDex b(random, "", 0, &env_);
  b.SetRandomKey();
  ASSERT_TRUE(b.CreateNew());
  CypherKey key = ContainerImage(&folder_, random).header.Key;
  // A random key is checked to differ from the key made from "lanterns".
  EXPECT_FALSE(IsZeroKey(key));
  EXPECT_NE(key, KeyFromText("lanterns"));
}

}  // namespace
}  // namespace archive
