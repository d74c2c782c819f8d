// The container's on-disk structures: field positions, little-endian order,
// and decode/encode giving back the same bytes.
#include "archive/dex_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace archive {
namespace {

// Id sits at bytes 0 to 3, Offset at 4, StoredLength at 8, DataLength at 12, Flags at 16 and
// Checksum at 20, each little-endian, with bytes 24 to 31 left zero. So -2 becomes FE FF FF FF,
// 256 becomes 00 01 00 00 and 0x01020304 becomes 04 03 02 01.
TEST(DexFormatTest, TableEntryFieldsAtTheirOffsets) {
  DexTableEntry entry;
  entry.Id = -2;
  entry.Offset = 96;
  entry.StoredLength = 256;
  entry.DataLength = 0x01020304;
  entry.Flags = 1;
  entry.Checksum = 0x7F;
  uint8_t bytes[DexTableEntry::kSize];
  entry.Encode(bytes);
  const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x60, 0, 0, 0, 0, 1,    0,
                                         0,    4,    3,    2,    1,    1, 0, 0, 0, 0x7F, 0,
                                         0,    0,    0,    0,    0,    0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32), expected);
}

// Kind -86, stored unsigned, reads back as 0xFFFFFFAA. The key's first and last words land at 48
// and 60, so the key spans bytes 48 to 63, and the embedded table entry starts at 64 with its Id.
TEST(DexFormatTest, HeaderFieldsAtTheirOffsets) {
  DexHeader header;
  header.HeaderSize = 96;
  header.Kind = static_cast<uint32_t>(-86);
  header.FormatWord = kDexFormatWord;
  header.Magic = DEX_MAGIC;
  header.ContainerLength = 360;
  header.Key = {1, 2, 3, 4};
  header.TableEntry.Id = RECORD_TABLE;
  uint8_t bytes[DexHeader::kSize];
  header.Encode(bytes);
  EXPECT_EQ(LoadLe32(bytes + 0), 96u);
  EXPECT_EQ(LoadLe32(bytes + 4), 0xFFFFFFAAu);
  EXPECT_EQ(LoadLe32(bytes + 8), 0x301u);
  EXPECT_EQ(bytes[12], 0x69);
  EXPECT_EQ(bytes[13], 0xCD);
  EXPECT_EQ(bytes[14], 0xAB);
  EXPECT_EQ(bytes[15], 0x69);
  EXPECT_EQ(LoadLe32(bytes + 36), 360u);
  EXPECT_EQ(LoadLe32(bytes + 48), 1u);
  EXPECT_EQ(LoadLe32(bytes + 60), 4u);
  EXPECT_EQ(LoadLe32(bytes + 64), 0xFFFFFFFEu);
}

// Random bytes fill every field, reserved ones included, so a field that Decode drops or narrows
// shows up as a changed byte.
TEST(DexFormatTest, DecodeThenEncodeKeepsEveryByte) {
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    uint8_t in[DexHeader::kSize], out[DexHeader::kSize];
    for (uint8_t& b : in) b = static_cast<uint8_t>(random());
    DexHeader::Decode(in).Encode(out);
    EXPECT_EQ(0, memcmp(in, out, sizeof in));
    DexTrailer::Decode(in).Encode(out);
    EXPECT_EQ(0, memcmp(in, out, DexTrailer::kSize));
  }
}

// HeaderSize 96 adds 96 and the magic adds its four bytes one by one, so the sum runs over bytes,
// not words. Setting HeaderChecksum afterwards leaves the sum unchanged.
TEST(DexFormatTest, HeaderChecksumSkipsItsOwnField) {
  DexHeader header;
  header.HeaderSize = 96;
  header.Magic = DEX_MAGIC;
  uint32_t sum = header.ComputeChecksum();
  EXPECT_EQ(sum, 96u + 0x69 + 0xCD + 0xAB + 0x69);
  header.HeaderChecksum = 0x12345678;
  EXPECT_EQ(header.ComputeChecksum(), sum);
}

// 360 is 0x168, so -360 is 0xFFFFFE98 and follows the magic as 98 FE FF FF.
TEST(DexFormatTest, TrailerHoldsMinusTheLength) {
  DexTrailer trailer{DEX_MAGIC, -360};
  uint8_t bytes[DexTrailer::kSize];
  trailer.Encode(bytes);
  const uint8_t expected[] = {0x69, 0xCD, 0xAB, 0x69, 0x98, 0xFE, 0xFF, 0xFF};
  EXPECT_EQ(0, memcmp(bytes, expected, 8));
}

}  // namespace
}  // namespace archive
