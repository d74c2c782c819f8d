// Little-endian encoding of the compressed block header.
#include "codec/block_format.h"

namespace codec {
namespace {

void PutLE32(uint32_t value, uint8_t* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLE32(const uint8_t* in) {
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

}  // namespace

void EncodeBlockHeader(const CompressedBlockHeader& header, uint8_t* out) {
  PutLE32(header.magic, out);
  PutLE32(header.uncompressed_length, out + 4);
}

CompressedBlockHeader DecodeBlockHeader(const uint8_t* in) {
  CompressedBlockHeader header;
  header.magic = GetLE32(in);
  header.uncompressed_length = GetLE32(in + 4);
  return header;
}

bool IsCompressedBlock(const uint8_t* block, uint32_t length) {
  return length >= 4 && GetLE32(block) == kCompressedBlockMagic;
}

}  // namespace codec
