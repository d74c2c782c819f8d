// The on-disk structures of a container, each defined once with explicit
// little-endian encode and decode: the 96-byte header, the 32-byte record
// table entry and the 8-byte trailer. Decoding then encoding gives back the
// same bytes, reserved fields included.
#ifndef ARCHIVE_DEX_FORMAT_H_
#define ARCHIVE_DEX_FORMAT_H_

#include <cstddef>
#include <cstdint>

#include "archive/cypher.h"
#include "common/little_endian.h"

namespace archive {

constexpr uint32_t DEX_MAGIC = 0x69ABCD69u;
constexpr uint32_t kDexFormatWord = 0x301;

// Record table markers.
constexpr int32_t RECORD_UNUSED = 0;
constexpr int32_t RECORD_FREE = -1;
constexpr int32_t RECORD_TABLE = -2;

// Store flags.
constexpr uint32_t STORE_SCRAMBLE = 1;
constexpr uint32_t STORE_COMPRESS = 8;
constexpr uint32_t kDefaultStoreFlags = STORE_SCRAMBLE | STORE_COMPRESS;

using common::LoadLe32;
using common::StoreLe32;

// Sum of the bytes as unsigned values, 32-bit.
uint32_t ByteSum(const uint8_t* data, size_t length);

struct DexTableEntry {
  static constexpr size_t kSize = 32;

  int32_t Id = 0;
  int32_t Offset = 0;
  int32_t StoredLength = 0;
  int32_t DataLength = 0;
  int32_t Flags = 0;
  int32_t Checksum = 0;
  uint32_t Reserved[2] = {0, 0};

  void Encode(uint8_t* out) const;
  static DexTableEntry Decode(const uint8_t* in);
};

struct DexHeader {
  static constexpr size_t kSize = 96;
  // Bytes kProtectedOffset .. kSize - 1 (Key and TableEntry) are scrambled
  // with the password key in a protected container.
  static constexpr size_t kProtectedOffset = 48;
  static constexpr size_t kChecksumOffset = 44;
  static constexpr size_t kTableEntryOffset = 64;

  uint32_t HeaderSize = 0;
  uint32_t Kind = 0;
  uint32_t FormatWord = 0;
  uint32_t Magic = 0;
  uint32_t RecordCount = 0;
  uint32_t Created = 0;
  uint32_t Modified = 0;
  uint32_t StoreFlags = 0;
  uint32_t CipherVersion = 0;
  uint32_t ContainerLength = 0;
  uint32_t Reserved = 0;
  uint32_t HeaderChecksum = 0;
  CypherKey Key{};
  DexTableEntry TableEntry;

  void Encode(uint8_t* out) const;
  static DexHeader Decode(const uint8_t* in);
  // The byte sum of the encoded header with HeaderChecksum taken as 0.
  uint32_t ComputeChecksum() const;
};

struct DexTrailer {
  static constexpr size_t kSize = 8;

  uint32_t Magic = 0;
  int32_t NegativeLength = 0;  // minus the container length

  void Encode(uint8_t* out) const;
  static DexTrailer Decode(const uint8_t* in);
};

static_assert(DexTableEntry::kSize == 8 * 4, "a table entry is eight 32-bit words");
static_assert(DexHeader::kSize == 24 * 4, "the header is 24 32-bit words");
static_assert(DexHeader::kTableEntryOffset + DexTableEntry::kSize == DexHeader::kSize,
              "the table entry copy ends the header");
static_assert(DexTrailer::kSize == 2 * 4, "the trailer is two 32-bit words");

}  // namespace archive

#endif  // ARCHIVE_DEX_FORMAT_H_
