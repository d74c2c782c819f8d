// The container's use of the block codec.
#include "archive/dex_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "codec/block_format.h"

namespace archive {

// Stored records are never shorter than this: short data is zero-padded.
constexpr uint32_t kMinStoredLength = 4;

bool IsCompressedRecord(const std::vector<uint8_t>& stored) {
  return codec::IsCompressedBlock(stored.data(), static_cast<uint32_t>(stored.size()));
}

bool TRRecordPacker::Pack(const uint8_t* data, uint32_t length, uint32_t flags,
                          const CypherKey& key, TRStoredRecord* record) {
  std::vector<uint8_t>& stored = record->bytes;
  // Checked on the caller's data: plain data starting with the block magic would be decoded as a
  // block by Restore.
  bool looks_compressed = codec::IsCompressedBlock(data, length);
  bool packed = false;
  // Compression is tried only with STORE_COMPRESS, for data over 64 bytes or data that looks like
  // a block; 64 ordinary bytes stay plain.
  if ((flags & STORE_COMPRESS) && (length > kMaxPlainRecordLength || looks_compressed)) {
    std::unique_ptr<uint8_t[]> block;
    uint32_t block_length = 0;
    // A block is kept only when strictly shorter: 100 bytes compressing to 100 stay plain, but
    // magic-like data keeps its block.
    if (compress_.Compress(data, length, &block, &block_length) &&
        (block_length < length || looks_compressed)) {
      stored.assign(block.get(), block.get() + block_length);
      packed = true;
    } else if (looks_compressed) {
      // Magic-like data that will not compress has no form that reads back, so packing fails with
      // `record` unchanged.
      return false;
    }
  }
  if (!packed) {
    // 2 data bytes become 4 stored bytes, the last two zero; 0 bytes become 4 zeros with nothing
    // copied.
    stored.assign(std::max(length, kMinStoredLength), 0);
    if (length > 0) std::memcpy(stored.data(), data, length);
  }
  const uint32_t stored_length = static_cast<uint32_t>(stored.size());
  if (flags & STORE_SCRAMBLE) cypher_.Apply(stored.data(), stored_length, key);
  record->data_length = length;
  record->flags = flags;
  // Summed after scrambling, on the bytes as the file holds them, which is why Restore checks the
  // sum before unscrambling.
  record->checksum = ByteSum(stored.data(), stored_length);
  return true;
}

uint32_t TRRecordRestorer::Restore(TRStoredRecord* record, const CypherKey& key, uint8_t* out) {
  std::vector<uint8_t>& stored = record->bytes;
  const uint32_t stored_length = static_cast<uint32_t>(stored.size());
  if (ByteSum(stored.data(), stored_length) != record->checksum) return DEX_BAD_CHECKSUM;
  if (record->flags & STORE_SCRAMBLE) cypher_.Apply(stored.data(), stored_length, key);
  const uint32_t data_length = record->data_length;
  // STORE_COMPRESS alone does not mean a block, since Pack may store data plain; the magic
  // decides.
  if ((record->flags & STORE_COMPRESS) && IsCompressedRecord(stored)) {
    return Decompress(stored, data_length, out) ? 0 : DEX_BAD_RECORD;
  }
  // Stored bytes may include padding, so data_length only has to fit: 2 of 4 stored bytes are
  // copied.
  if (data_length > stored_length) return DEX_BAD_RECORD;
  if (data_length > 0) std::memcpy(out, stored.data(), data_length);
  return 0;
}

bool TRRecordRestorer::Decompress(const std::vector<uint8_t>& stored, uint32_t data_length,
                                  uint8_t* out) {
  // The stated length is checked before decompressing, so a damaged block
  // cannot make the decompressor allocate more than the caller's buffer.
  if (stored.size() < codec::kCompressedBlockHeaderSize ||
      codec::DecodeBlockHeader(stored.data()).uncompressed_length != data_length ||
      data_length > codec::TRDecompress::kMaxOutputLengthLimit) {
    return false;
  }
  decompress_.SetMaxOutputLength(data_length);
  std::unique_ptr<uint8_t[]> output;
  uint32_t output_length = 0;
  if (!decompress_.Decompress(stored.data(), static_cast<uint32_t>(stored.size()), &output,
                              &output_length) ||
      output_length != data_length) {
    return false;
  }
  if (data_length > 0) std::memcpy(out, output.get(), data_length);
  return true;
}

}  // namespace archive
