// Damaged and hostile containers: each gives false with the right status,
// never a crash, a hang or an allocation beyond what the file holds, and a
// damaged record leaves the others readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "archive/container_image.h"
#include "archive/dex.h"
#include "codec/block_format.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is seed + 7i + i/32, cut to 8 bits; with seed 1, byte 33 is 1 + 231 + 1 = 233.
Bytes Pattern(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 5));
  return bytes;
}

// Each test builds its containers in a temporary folder through env_, and none injects a fault, so
// every failure here comes from damaged bytes.
class DexHostileTest : public ::testing::Test {
 protected:
  // A container with records 1 (plain, 40 bytes), 2 (compressed, 3000
  // bytes) and 3 (plain, 2 bytes), closed.
  std::string MakeContainer(const std::string& name) {
    std::string path = folder_.Path(name);
    TRDex dex(path, "", 0, &env_);
    for (int32_t id = 1; id <= 3; ++id) {
      EXPECT_TRUE(dex.WriteRecord(id, Record(id).data(), Record(id).size()));
    }
    EXPECT_TRUE(dex.CloseFile());
    return path;
  }

  // Any id other than 1 and 2 gives the two-byte record, so record 3 needs no case of its own.
  static Bytes Record(int32_t id) {
    if (id == 1) return Pattern(40, 1);
    if (id == 2) return Bytes(3000, 'z');
    return Bytes{0xAB, 0xCD};
  }

  // Opens `path`; BeginRead must fail with `status`.
  void ExpectRefused(const std::string& path, uint32_t status) {
    TRDex dex(path, "", 0, &env_);
    EXPECT_TRUE(dex.IsPresent());
    // BeginRead and BeginWrite must both fail with the same status, and the record read and write
    // after them must fail too, so a refused container is neither read nor written over.
    EXPECT_FALSE(dex.BeginRead());
    EXPECT_EQ(dex.Status(), status);
    EXPECT_FALSE(dex.BeginWrite());
    EXPECT_EQ(dex.Status(), status);
    Bytes buffer(100);
    uint32_t size = 100;
    EXPECT_FALSE(dex.ReadRecord(1, buffer.data(), &size));
    EXPECT_FALSE(dex.WriteRecord(9, buffer.data(), 10));
  }

  // Reading `id` must fail with `status`; the other records read back.
  void ExpectRecordRefused(const std::string& path, int32_t id, uint32_t status) {
    // A fresh object with no BeginRead, so each ReadRecord opens the container itself. Records are
    // tried in id order, so a good record read after a refused one shows that the failure does not
    // stick to the object.
    TRDex dex(path, "", 0, &env_);
    for (int32_t other = 1; other <= 3; ++other) {
      Bytes buffer(4000);
      uint32_t size = 4000;
      bool read = dex.ReadRecord(other, buffer.data(), &size);
      if (other == id) {
        EXPECT_FALSE(read);
        EXPECT_EQ(dex.Status(), status);
      } else {
        EXPECT_TRUE(read) << other;
        buffer.resize(size);
        EXPECT_EQ(buffer, Record(other));
      }
    }
  }

  test_support::FaultEnv env_;
  test_support::TempFolder folder_{&env_};
};

// keep_checksum is true only for the case that expects DEX_BAD_CHECKSUM; every other case expects
// the damaged field itself to be caught. Offset 40 lies inside the header, and a StoredLength of
// -64 is negative when read as a signed length.
TEST_F(DexHostileTest, DamagedHeaders) {
  struct Case {
    const char* name;
    std::function<void(ContainerImage*)> damage;
    bool keep_checksum;
    uint32_t status;
  } cases[] = {
      {"magic", [](ContainerImage* c) { c->header.Magic ^= 1; }, false, DEX_BAD_MAGIC},
      {"checksum", [](ContainerImage* c) { c->header.Created ^= 0x100; }, true, DEX_BAD_CHECKSUM},
      {"table before header", [](ContainerImage* c) { c->header.TableEntry.Offset = 40; }, false,
       DEX_BAD_RECORD},
      {"table past end", [](ContainerImage* c) { c->header.TableEntry.Offset = 0x7FFFFF00; }, false,
       DEX_BAD_RECORD},
      {"absurd table size",
       [](ContainerImage* c) { c->header.TableEntry.StoredLength = 0x7FFFFFF0; }, false,
       DEX_BAD_RECORD},
      {"negative table size", [](ContainerImage* c) { c->header.TableEntry.StoredLength = -64; },
       false, DEX_BAD_RECORD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = MakeContainer(std::string("h_") + c.name);
    ContainerImage image(&folder_, path);
    c.damage(&image);
    image.Save(c.keep_checksum);
    ExpectRefused(path, c.status);
  }
}

TEST_F(DexHostileTest, CipherVersionOtherThanOneIsRefusedWithoutStatus) {
  std::string path = MakeContainer("version.dex");
  ContainerImage image(&folder_, path);
  image.header.CipherVersion = 2;
  image.Save();
  // Passing 0 requires Status() to stay 0 while every call in ExpectRefused still fails.
  ExpectRefused(path, 0);
}

// entries[1] to entries[3] describe records 1 to 3. Whichever single entry is damaged, BeginRead
// refuses the whole container with DEX_BAD_RECORD, not just that record.
TEST_F(DexHostileTest, DamagedTables) {
  struct Case {
    const char* name;
    std::function<void(ContainerImage*)> damage;
  } cases[] = {
      {"entry past end", [](ContainerImage* c) { c->entries[1].Offset = 0x10000000; }},
      {"entry runs past end", [](ContainerImage* c) { c->entries[2].StoredLength = 0x7FFF0000; }},
      {"entry in header", [](ContainerImage* c) { c->entries[1].Offset = 8; }},
      {"negative offset", [](ContainerImage* c) { c->entries[1].Offset = -4; }},
      {"negative size", [](ContainerImage* c) { c->entries[3].StoredLength = -1; }},
      {"overlapping records", [](ContainerImage* c) { c->entries[2].Offset += 4; }},
      {"record over the table", [](ContainerImage* c) { c->entries[3].Offset = 100; }},
      {"freed entry over a record",
       [](ContainerImage* c) {
         // Slot 4, the first unused one, gets a copy of record 1's entry marked RECORD_FREE, so a
         // freed range overlaps a live record.
         c->entries[4] = c->entries[1];
         c->entries[4].Id = RECORD_FREE;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = MakeContainer(std::string("t_") + c.name);
    ContainerImage image(&folder_, path);
    c.damage(&image);
    image.Save();
    ExpectRefused(path, DEX_BAD_RECORD);
  }
}

TEST_F(DexHostileTest, EntriesAfterTheFirstUnusedOneAreIgnored) {
  // Entry 4 is the first unused one; a record hidden right after it, or
  // further on, stays out of view even once new records fill the slots
  // before it.
  for (size_t hidden : {5u, 6u}) {
    std::string path = MakeContainer("after" + std::to_string(hidden) + ".dex");
    ContainerImage image(&folder_, path);
    image.entries[hidden].Id = 77;
    // An offset and length this far past the file would be refused as DEX_BAD_RECORD if the entry
    // were checked, so BeginRead succeeding shows the entry is never looked at.
    image.entries[hidden].Offset = 0x7FFFFFF0;
    image.entries[hidden].StoredLength = 0x7FFFFFF0;
    image.Save();
    TRDex dex(path, "", 0, &env_);
    EXPECT_TRUE(dex.BeginRead()) << hidden;
    EXPECT_FALSE(dex.HasRecord(77));
    Bytes record(100, 0x5A);
    // The check follows each write, so the hidden entry must stay out of view at every step while
    // the table fills.
    for (int32_t id = 10; id < 13; ++id) {
      EXPECT_TRUE(dex.WriteRecord(id, record.data(), static_cast<uint32_t>(record.size())));
      EXPECT_FALSE(dex.HasRecord(77)) << hidden << " after record " << id;
    }
    EXPECT_TRUE(dex.CloseFile());
    // A new reader after CloseFile must not find it either, so the table written on close does not
    // bring the hidden entry back.
    EXPECT_FALSE(TRDex(path, "", 0, &env_).HasRecord(77)) << hidden;
  }
}

// Record 1 is stored plain in 40 bytes, so a DataLength of 41 claims more than is stored. Record 2
// is a block holding 3000 bytes, so 2999 disagrees with it. Flipping bit 0x40 of record 1's fourth
// stored byte changes that record's sum.
TEST_F(DexHostileTest, DamagedRecordsFailAloneWithTheirStatus) {
  struct Case {
    const char* name;
    int32_t id;
    std::function<void(ContainerImage*)> damage;
    uint32_t status;
  } cases[] = {
      {"stored byte", 1, [](ContainerImage* c) { c->bytes[c->entries[1].Offset + 3] ^= 0x40; },
       DEX_BAD_CHECKSUM},
      {"checksum", 2, [](ContainerImage* c) { c->entries[2].Checksum += 1; }, DEX_BAD_CHECKSUM},
      {"negative data length", 1, [](ContainerImage* c) { c->entries[1].DataLength = -5; },
       DEX_BAD_RECORD},
      {"plain data longer than stored", 1, [](ContainerImage* c) { c->entries[1].DataLength = 41; },
       DEX_BAD_RECORD},
      {"block states another length", 2, [](ContainerImage* c) { c->entries[2].DataLength = 2999; },
       DEX_BAD_RECORD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = MakeContainer(std::string("r_") + c.name);
    ContainerImage image(&folder_, path);
    c.damage(&image);
    image.Save();
    ExpectRecordRefused(path, c.id, c.status);
  }
}

// Records that carry the block magic but are no sound block, as another
// writer could leave them: stored plain with STORE_COMPRESS, 4 to 7 bytes,
// or with a damaged code.
TEST_F(DexHostileTest, UndecodableBlocksAreCorruption) {
  const Bytes magic = {0xFF, 0x69, 0x19, 0xFF};
  // Case 0 stays at the 4 magic bytes alone; cases 1 to 3 grow from their own copies of it.
  Bytes cases[] = {magic, magic, magic, Bytes(magic)};
  cases[1].insert(cases[1].end(), {1, 2, 3});                          // 7 bytes
  cases[2].insert(cases[2].end(), {0x50, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // cut short
  cases[3].insert(cases[3].end(), {0, 0, 0, 0x40});                    // absurd length
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    std::string path = folder_.Path("magic" + std::to_string(i));
    {
      TRDex dex(path, "", 0, &env_);
      dex.SetStoreFlags(STORE_SCRAMBLE);  // stored plain
      ASSERT_TRUE(dex.WriteRecord(1, cases[i].data(), cases[i].size()));
      ASSERT_TRUE(dex.WriteRecord(2, Record(2).data(), Record(2).size()));
      ASSERT_TRUE(dex.WriteRecord(3, Record(3).data(), Record(3).size()));
      ASSERT_TRUE(dex.CloseFile());
    }
    ContainerImage image(&folder_, path);
    image.entries[1].Flags |= STORE_COMPRESS;  // now taken for a block
    image.Save();
    TRDex dex(path, "", 0, &env_);
    Bytes buffer(1 << 16);
    // The 64 KiB buffer means no failure below can come from the buffer being too small.
    uint32_t size = static_cast<uint32_t>(buffer.size());
    EXPECT_FALSE(dex.ReadRecord(1, buffer.data(), &size));
    EXPECT_EQ(dex.Status(), DEX_BAD_RECORD);
    // ReadRecord wrote to size, so size is reset to the buffer's length before record 3 is read.
    size = static_cast<uint32_t>(buffer.size());
    EXPECT_TRUE(dex.ReadRecord(3, buffer.data(), &size));
  }
}

TEST_F(DexHostileTest, AbsurdDataLengthAllocatesNothing) {
  std::string path = MakeContainer("huge.dex");
  ContainerImage image(&folder_, path);
  image.entries[2].DataLength = 0x7FFFFFFF;
  image.Save();
  TRDex dex(path, "", 0, &env_);
  // RecordSize reports DataLength exactly as the entry holds it. The read into 100 bytes then
  // fails and hands that stated length back in size instead of producing data.
  EXPECT_EQ(dex.RecordSize(2), 0x7FFFFFFFu);
  Bytes buffer(100);
  uint32_t size = 100;
  EXPECT_FALSE(dex.ReadRecord(2, buffer.data(), &size));
  EXPECT_EQ(size, 0x7FFFFFFFu);
}

TEST_F(DexHostileTest, TrailersThatPointOutsideTheFileAreIgnored) {
  // The trailer holds minus the container's length, so 360 and 0x7FFFFFFF have the wrong sign and
  // -5000 reaches before the start of a 2000-byte file. -50 is shorter than a header, 0 names
  // nothing, and negating the smallest int32 overflows.
  for (int32_t length : {-5000, -50, 0, 360, 0x7FFFFFFF, -0x7FFFFFFF - 1}) {
    SCOPED_TRACE(length);
    Bytes file = Pattern(2000, 3);
    // The last 8 bytes become a trailer: the magic at 1992 and the length at 1996.
    StoreLe32(DEX_MAGIC, &file[1992]);
    StoreLe32(static_cast<uint32_t>(length), &file[1996]);
    std::string path = folder_.WriteFile("trailer" + std::to_string(length), file);
    TRDex dex(path, "", 0, &env_);
    EXPECT_EQ(dex.StartOffset(), 0u);
    EXPECT_FALSE(dex.BeginRead());
    EXPECT_EQ(dex.Status(), DEX_BAD_MAGIC);
    uint32_t start = 9, size = 0;
    // With no container found, size comes back as the whole file's 2000 bytes.
    EXPECT_FALSE(dex.FindAppended(&start, &size));
    EXPECT_EQ(size, 2000u);
  }
}

// A cut inside the header leaves no container; a cut inside the table or a
// record leaves a table that points past the end of the file, and the whole
// container is refused; once every record is whole, only the trailer (and
// what an earlier trailer left before it) is missing, and every record
// reads back.
TEST_F(DexHostileTest, EveryTruncationIsHandled) {
  std::string path = MakeContainer("full.dex");
  Bytes full = folder_.ReadFile(path);
  ContainerImage image(&folder_, path);
  // records_end is the end of the furthest used record, found by scanning entries up to the first
  // RECORD_UNUSED. The assertion makes sure the trailer lies after it, so every cut length falls
  // into one of the two cases below.
  size_t records_end = 0;
  for (const DexTableEntry& entry : image.entries) {
    if (entry.Id == RECORD_UNUSED) break;
    records_end = std::max(records_end, static_cast<size_t>(entry.Offset + entry.StoredLength));
  }
  ASSERT_LE(records_end + DexTrailer::kSize, full.size());
  for (size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    std::string cut = folder_.WriteFile("cut", Bytes(full.begin(), full.begin() + length));
    TRDex dex(cut, "", 0, &env_);
    EXPECT_TRUE(dex.IsPresent());
    if (length < records_end) {
      EXPECT_FALSE(dex.BeginRead());
      // Any cut shorter than the header gives DEX_BAD_MAGIC; a longer cut that still ends before
      // records_end gives DEX_BAD_RECORD.
      EXPECT_EQ(dex.Status(), length < DexHeader::kSize ? DEX_BAD_MAGIC : DEX_BAD_RECORD)
          << std::hex << dex.Status();
      continue;
    }
    ASSERT_TRUE(dex.BeginRead()) << std::hex << dex.Status();
    for (int32_t id = 1; id <= 3; ++id) {
      Bytes buffer(4000);
      uint32_t size = 4000;
      ASSERT_TRUE(dex.ReadRecord(id, buffer.data(), &size)) << id;
      buffer.resize(size);
      EXPECT_EQ(buffer, Record(id));
    }
  }
}

TEST_F(DexHostileTest, RandomDamageNeverCrashes) {
  std::string path = MakeContainer("random.dex");
  Bytes original = folder_.ReadFile(path);
  std::mt19937 random(99);
  // 300 rounds from seed 99, each flipping one to four bytes. XOR with 1 to 255 always changes the
  // byte it hits, though two flips can land on the same byte.
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = original;
    for (int flips = 1 + round % 4; flips > 0; --flips) {
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    std::string name = "damaged";
    std::string damaged_path = folder_.WriteFile(name, damaged);
    TRDex dex(damaged_path, "", 0, &env_);
    for (int32_t id = 1; id <= 3; ++id) {
      Bytes buffer(4000);
      uint32_t size = 4000;
      if (dex.ReadRecord(id, buffer.data(), &size)) {
        // Checksums are sums: a damage they miss yields other bytes, never
        // more than the buffer.
        EXPECT_LE(size, 4000u);
      }
    }
    Bytes extra = Pattern(100, 5);
    // The write's result is not checked: any outcome passes as long as the process survives it.
    dex.WriteRecord(4, extra.data(), extra.size());
  }
}

}  // namespace
}  // namespace archive
