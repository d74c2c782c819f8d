// Encoding and decoding of the container's on-disk structures.
#include "archive/dex_format.h"

namespace archive {

// Unsigned 32-bit sum that wraps at 2^32; empty input gives 0.
uint32_t ByteSum(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum += data[i];
  return sum;
}

// Eight little-endian words, 32 bytes: Id, Offset, StoredLength, DataLength, Flags, Checksum, then
// the two reserved words; signed fields keep their bit pattern, so an Id of -1 is written as FF FF
// FF FF.
void DexTableEntry::Encode(uint8_t* out) const {
  const uint32_t words[8] = {static_cast<uint32_t>(Id),
                             static_cast<uint32_t>(Offset),
                             static_cast<uint32_t>(StoredLength),
                             static_cast<uint32_t>(DataLength),
                             static_cast<uint32_t>(Flags),
                             static_cast<uint32_t>(Checksum),
                             Reserved[0],
                             Reserved[1]};
  for (size_t i = 0; i < 8; ++i) StoreLe32(words[i], out + 4 * i);
}

// Reads the 32 bytes back in Encode's order; the casts to int32_t give back negative values.
DexTableEntry DexTableEntry::Decode(const uint8_t* in) {
  DexTableEntry entry;
  entry.Id = static_cast<int32_t>(LoadLe32(in));
  entry.Offset = static_cast<int32_t>(LoadLe32(in + 4));
  entry.StoredLength = static_cast<int32_t>(LoadLe32(in + 8));
  entry.DataLength = static_cast<int32_t>(LoadLe32(in + 12));
  entry.Flags = static_cast<int32_t>(LoadLe32(in + 16));
  entry.Checksum = static_cast<int32_t>(LoadLe32(in + 20));
  entry.Reserved[0] = LoadLe32(in + 24);
  entry.Reserved[1] = LoadLe32(in + 28);
  return entry;
}

// The twelve header words fill the first 48 bytes; the key and the table's own entry go at fixed
// offsets further in.
void DexHeader::Encode(uint8_t* out) const {
  const uint32_t words[12] = {HeaderSize, Kind,          FormatWord, Magic,         RecordCount,
                              Created,    Modified,      StoreFlags, CipherVersion, ContainerLength,
                              Reserved,   HeaderChecksum};
  for (size_t i = 0; i < 12; ++i) StoreLe32(words[i], out + 4 * i);
  for (size_t i = 0; i < 4; ++i) StoreLe32(Key[i], out + kProtectedOffset + 4 * i);
  TableEntry.Encode(out + kTableEntryOffset);
}

DexHeader DexHeader::Decode(const uint8_t* in) {
  DexHeader header;
  uint32_t* words[12] = {&header.HeaderSize,      &header.Kind,        &header.FormatWord,
                         &header.Magic,           &header.RecordCount, &header.Created,
                         &header.Modified,        &header.StoreFlags,  &header.CipherVersion,
                         &header.ContainerLength, &header.Reserved,    &header.HeaderChecksum};
  for (size_t i = 0; i < 12; ++i) *words[i] = LoadLe32(in + 4 * i);
  for (size_t i = 0; i < 4; ++i) header.Key[i] = LoadLe32(in + kProtectedOffset + 4 * i);
  header.TableEntry = DexTableEntry::Decode(in + kTableEntryOffset);
  return header;
}

// The byte sum of the encoded header with its own checksum field zeroed, so the stored value does
// not count itself and can be recomputed from a decoded header whatever checksum it holds.
uint32_t DexHeader::ComputeChecksum() const {
  DexHeader copy = *this;
  copy.HeaderChecksum = 0;
  uint8_t bytes[kSize];
  copy.Encode(bytes);
  return ByteSum(bytes, kSize);
}

// Eight bytes: the magic, then NegativeLength as its two's-complement bit pattern.
void DexTrailer::Encode(uint8_t* out) const {
  StoreLe32(Magic, out);
  StoreLe32(static_cast<uint32_t>(NegativeLength), out + 4);
}

// Mirrors Encode; the cast gives back the signed length.
DexTrailer DexTrailer::Decode(const uint8_t* in) {
  DexTrailer trailer;
  trailer.Magic = LoadLe32(in);
  trailer.NegativeLength = static_cast<int32_t>(LoadLe32(in + 4));
  return trailer;
}

}  // namespace archive
