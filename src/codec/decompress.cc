// Block decompressor.
#include "codec/decompress.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "codec/block_format.h"

namespace codec {
namespace {

// Copies `n` bytes from `from` to `to` (> from) front to back, so that an
// overlapping copy repeats the bytes it has just written. A copy from at
// least 8 bytes back moves whole words and may write up to 7 bytes past
// to + n, into bytes that are written again before they are read.
inline void CopyMatch(uint8_t* b, uint32_t from, uint32_t to, uint32_t n) {
  const uint32_t distance = to - from;
  if (distance >= 8) {
    for (uint32_t k = 0; k < n; k += 8) std::memcpy(b + to + k, b + from + k, 8);
  } else if (distance == 1) {
    std::memset(b + to, b[from], n);
  } else {
    for (; n > 0; --n) b[to++] = b[from++];
  }
}

}  // namespace

TRDecompress::~TRDecompress() { ReleaseAll(); }

void TRDecompress::SetMaxOutputLength(uint32_t max_length) {
  max_output_length_ = std::min(max_length, kMaxOutputLengthLimit);
}

bool TRDecompress::Decompress(const uint8_t* block, uint32_t block_length,
                              std::unique_ptr<uint8_t[]>* output, uint32_t* output_length) {
  output->reset();
  *output_length = 0;
  if (!IsCompressedBlock(block, block_length)) {
    output->reset(new (std::nothrow) uint8_t[block_length]);
    if (*output == nullptr) return false;
    if (block_length > 0) std::memcpy(output->get(), block, block_length);
    *output_length = block_length;
    return true;
  }
  if (block_length < kCompressedBlockHeaderSize) return false;
  const uint32_t length = DecodeBlockHeader(block).uncompressed_length;
  if (length > max_output_length_) return false;
  code_length_ = block_length - kCompressedBlockHeaderSize;
  code_.reset(new (std::nothrow) uint8_t[code_length_]);
  area_size_ = length + kDecompressorSlack;
  area_.reset(new (std::nothrow) uint8_t[area_size_ + kMatchCopySpill]);
  if (code_ == nullptr || area_ == nullptr) {
    ReleaseAll();
    return false;
  }
  std::memcpy(code_.get(), block + kCompressedBlockHeaderSize, code_length_);
  std::memset(area_.get() + length, 0, kDecompressorSlack);
  if (!Decode(length)) {
    ReleaseAll();
    return false;
  }
  *output = std::move(area_);
  *output_length = length;
  ReleaseAreas();
  return true;
}

bool TRDecompress::Decode(uint32_t length) {
  if (!StartBlockModels(&models_, length, code_.get(), code_length_)) return false;
  LoadFirstByte(&models_.bits);
  StartDecode(&models_.coder);
  uint8_t* b = area_.get();
  for (uint32_t p = 0; p < 3; ++p) {
    if (!DecodeLiteral(kFirstLiteralContext, &b[p])) return false;
  }
  uint32_t p = 3;
  while (p < length) {
    const uint32_t from = SwapHashSlot(&models_, BlockHash(b, p), p);
    if (from != 0) {
      // A match may fill the area up to the byte kept for the literal.
      const uint32_t room = area_size_ - 1 - p;
      uint32_t match = 0;
      uint32_t symbol;
      while ((symbol = DecodeSymbol(&models_.lengths)) == kMatchLengthRun) {
        match += kMatchLengthRun;
        if (match > room) return false;
      }
      match += symbol;
      if (match > room) return false;
      CopyMatch(b, from, p, match);
      p += match;
    }
    if (!DecodeLiteral(b[p - 1], &b[p])) return false;
    ++p;
    if (CodeOverrun()) return false;
  }
  return !CodeOverrun();
}

bool TRDecompress::DecodeLiteral(uint32_t context, uint8_t* value) {
  TRFreqModel* model = ContextModel(&models_, context);
  if (model == nullptr) return false;
  int symbol = DecodeSymbol(model);
  if (symbol < 0) {
    symbol = static_cast<int>(DecodeSymbol(&models_.literals));
    InstallSymbol(model, static_cast<uint32_t>(symbol));
  }
  *value = static_cast<uint8_t>(symbol);
  return true;
}

// A sound code is taken exactly to its last bit before the padding.
bool TRDecompress::CodeOverrun() const {
  return BitsTaken(&models_.bits) > (uint64_t{code_length_} + kCodeOverrunLimit) * 8;
}

void TRDecompress::ReleaseAreas() {
  area_.reset();
  code_.reset();
  area_size_ = 0;
  code_length_ = 0;
}

void TRDecompress::ReleaseAll() {
  ReleaseBlockModels(&models_);
  ReleaseAreas();
}

}  // namespace codec
