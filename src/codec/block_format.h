// The compressed block: an 8-byte header followed by an arithmetic code.
//
//   offset 0, 4 bytes: kCompressedBlockMagic, little-endian (FF 69 19 FF)
//   offset 4, 4 bytes: uncompressed length in bytes, little-endian
//   offset 8, m bytes: the code
//
// A block that does not begin with the magic is stored: its bytes are the
// data itself. See docs/format.md for the code's rules.
#ifndef CODEC_BLOCK_FORMAT_H_
#define CODEC_BLOCK_FORMAT_H_

#include <cstdint>

namespace codec {

constexpr uint32_t kCompressedBlockMagic = 0xFF1969FF;
constexpr uint32_t kCompressedBlockHeaderSize = 8;

struct CompressedBlockHeader {
  uint32_t magic = kCompressedBlockMagic;
  uint32_t uncompressed_length = 0;
};

// Writes `header` as kCompressedBlockHeaderSize bytes at `out`.
void EncodeBlockHeader(const CompressedBlockHeader& header, uint8_t* out);

// Reads the header from the first kCompressedBlockHeaderSize bytes of `in`,
// which must hold at least that many.
CompressedBlockHeader DecodeBlockHeader(const uint8_t* in);

// True when the `length` bytes at `block` begin with the magic.
bool IsCompressedBlock(const uint8_t* block, uint32_t length);

}  // namespace codec

#endif  // CODEC_BLOCK_FORMAT_H_
