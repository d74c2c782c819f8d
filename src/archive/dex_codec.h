// The container's use of the block codec: which records are offered to the
// compressor, which stored records are taken for compressed ones, and the
// checks a record must pass as it is restored from its stored form.
// Packing and restoring need nothing of the container but the store flags
// and the record key, so records can be packed and restored on other
// threads than the one that writes and reads the file, each with its own
// TRRecordPacker or TRRecordRestorer.
#ifndef ARCHIVE_DEX_CODEC_H_
#define ARCHIVE_DEX_CODEC_H_

#include <cstdint>
#include <vector>

#include "archive/cypher.h"
#include "archive/dex_format.h"
#include "archive/dex_status.h"
#include "codec/compress.h"
#include "codec/decompress.h"

namespace archive {

// Records up to this length are stored plain (unless they begin with the
// compressed-block magic, see Pack).
constexpr uint32_t kMaxPlainRecordLength = 64;

// Whether the (unscrambled) stored bytes of a record with STORE_COMPRESS
// begin with the compressed-block magic.
bool IsCompressedRecord(const std::vector<uint8_t>& stored);

// A record as it lies in the file, read but not yet checked, unscrambled or
// decoded: its stored bytes and what its table entry says of them.
struct TRStoredRecord {
  std::vector<uint8_t> bytes;  // StoredLength bytes
  uint32_t data_length = 0;
  uint32_t flags = 0;
  uint32_t checksum = 0;
};

// Turns stored records back into their data. Not shared between threads.
class TRRecordRestorer {
 public:
  // Checks `record`'s byte sum, unscrambles it with `key` when its flags say
  // so (changing its bytes) and writes its data_length bytes of data to
  // `out`, decompressing a compressed block. Returns 0, or the status:
  // DEX_BAD_CHECKSUM, or DEX_BAD_RECORD for a plain record shorter than its
  // data or a block that does not decode to exactly its data.
  uint32_t Restore(TRStoredRecord* record, const CypherKey& key, uint8_t* out);

 private:
  // Decompresses the block `stored` into `out`, which holds `data_length`
  // bytes. False, with `out` unchanged, unless the block states exactly
  // `data_length` bytes and decodes to them.
  bool Decompress(const std::vector<uint8_t>& stored, uint32_t data_length, uint8_t* out);

  TRCypher cypher_;
  codec::TRDecompress decompress_;
};

// Turns data into its stored form. Not shared between threads.
class TRRecordPacker {
 public:
  // The stored form of `length` bytes of `data` under store flags `flags`,
  // into `record` (bytes, lengths, flags and checksum): the compressed
  // block when STORE_COMPRESS is set, the data is longer than
  // kMaxPlainRecordLength and the block is strictly shorter; else the
  // data, zero-padded to at least 4 bytes; scrambled with `key` when
  // STORE_SCRAMBLE is set. Data that begins with the block magic would be
  // taken for a block when read back, so with STORE_COMPRESS it is always
  // stored compressed, whatever the block's length. False only when such
  // data cannot be compressed.
  bool Pack(const uint8_t* data, uint32_t length, uint32_t flags, const CypherKey& key,
            TRStoredRecord* record);

 private:
  codec::TRCompress compress_;
  TRCypher cypher_;
};

}  // namespace archive

#endif  // ARCHIVE_DEX_CODEC_H_
