// Block compressor.
//
// The code area starts at twice the input, which holds every ordinary input.
// The coder never writes past it: when a block needs more (inputs shorter
// than three bytes, or adversarial data), the bit buffer reports the exact
// length needed and the block is coded again into an area of that size. The
// output is the same either way.
#include "codec/compress.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "codec/block_format.h"

namespace codec {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "match search compares words");

constexpr uint32_t kMaxCodeLength = 0xFFFFFFFFu - kCompressedBlockHeaderSize;

// The number of bytes from `from` that equal those from `to` (> from),
// stopping at `end`.
inline uint32_t MatchLength(const uint8_t* b, uint32_t from, uint32_t to, uint32_t end) {
  const uint32_t max = end - to;
  uint32_t k = 0;
  while (max - k >= 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, b + from + k, 8);
    std::memcpy(&y, b + to + k, 8);
    if (x != y) return k + (__builtin_ctzll(x ^ y) >> 3);
    k += 8;
  }
  while (k < max && b[from + k] == b[to + k]) ++k;
  return k;
}

}  // namespace

TRCompress::~TRCompress() { ReleaseAll(); }

bool TRCompress::Compress(const uint8_t* input, uint32_t length, std::unique_ptr<uint8_t[]>* block,
                          uint32_t* block_length) {
  block->reset();
  *block_length = 0;
  uint32_t needed = static_cast<uint32_t>(std::min<uint64_t>(2 * uint64_t{length}, kMaxCodeLength));
  do {
    code_size_ = needed;
    code_.reset(new (std::nothrow) uint8_t[code_size_]);
    if (code_ == nullptr || !Encode(input, length, &needed) || needed > kMaxCodeLength) {
      ReleaseAll();
      return false;
    }
  } while (needed > code_size_);
  block->reset(new (std::nothrow) uint8_t[needed + kCompressedBlockHeaderSize]);
  if (*block == nullptr) {
    ReleaseAll();
    return false;
  }
  CompressedBlockHeader header;
  header.uncompressed_length = length;
  EncodeBlockHeader(header, block->get());
  std::memcpy(block->get() + kCompressedBlockHeaderSize, code_.get(), needed);
  *block_length = needed + kCompressedBlockHeaderSize;
  ReleaseArea();
  return true;
}

bool TRCompress::Encode(const uint8_t* b, uint32_t length, uint32_t* needed) {
  if (!StartBlockModels(&models_, length, code_.get(), code_size_)) return false;
  StartEncode(&models_.coder);
  // Positions past the input are zero bytes of slack.
  for (uint32_t p = 0; p < 3; ++p) {
    if (!EncodeLiteral(kFirstLiteralContext, p < length ? b[p] : 0)) return false;
  }
  uint32_t* table = models_.hash_table.get();
  uint32_t p = 3;
  while (p < length) {
    // The next step most often starts at p + 1; fetch its slot early.
    if (p + 1 < length) __builtin_prefetch(&table[BlockHash(b, p + 1)]);
    const uint32_t from = SwapHashSlot(&models_, BlockHash(b, p), p);
    if (from != 0) {
      uint32_t match = MatchLength(b, from, p, length);
      EncodeMatchLength(match);
      p += match;
    }
    if (!EncodeLiteral(b[p - 1], p < length ? b[p] : 0)) return false;
    ++p;
  }
  FinishEncode(&models_.coder);
  *needed = FlushBits(&models_.bits);
  return true;
}

bool TRCompress::EncodeLiteral(uint32_t context, uint32_t value) {
  TRFreqModel* model = ContextModel(&models_, context);
  if (model == nullptr) return false;
  if (!EncodeSymbol(model, value)) EncodeSymbol(&models_.literals, value);
  return true;
}

void TRCompress::EncodeMatchLength(uint32_t length) {
  for (; length >= kMatchLengthRun; length -= kMatchLengthRun) {
    EncodeSymbol(&models_.lengths, kMatchLengthRun);
  }
  EncodeSymbol(&models_.lengths, length);
}

void TRCompress::ReleaseArea() {
  code_.reset();
  code_size_ = 0;
}

void TRCompress::ReleaseAll() {
  ReleaseBlockModels(&models_);
  ReleaseArea();
}

}  // namespace codec
