// Little-endian encoding of the compressed block header.
#include "codec/block_format.h"

#include "common/little_endian.h"

namespace codec {

using common::LoadLe32;
using common::StoreLe32;

void EncodeBlockHeader(const CompressedBlockHeader& header, uint8_t* out) {
  // The magic goes first, so that IsCompressedBlock can recognise a block from its first 4 bytes.
  StoreLe32(header.magic, out);
  StoreLe32(header.uncompressed_length, out + 4);
}

CompressedBlockHeader DecodeBlockHeader(const uint8_t* in) {
  CompressedBlockHeader header;
  header.magic = LoadLe32(in);
  header.uncompressed_length = LoadLe32(in + 4);
  return header;
}

bool IsCompressedBlock(const uint8_t* block, uint32_t length) {
  // The length is tested first, so that a block shorter than 4 bytes is never read and counts as
  // stored.
  return length >= 4 && LoadLe32(block) == kCompressedBlockMagic;
}

}  // namespace codec
