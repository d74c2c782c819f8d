// The modelling state shared by the block compressor and decompressor.
//
// One block is coded as a sequence of steps over its bytes b[0..]: positions
// 0, 1 and 2 are literals; from position 3 on, each step hashes the three
// preceding bytes, looks up the last position with that hash, codes the
// length of the match found there (when the table names one) and then one
// literal. Literals are coded in an order-1 model chosen by the preceding
// byte, escaping to an order-0 literal coder and from there to a plain 8-bit
// value. Match lengths go through their own symbol coder: as many 256
// symbols as the length holds whole 256s, then the remainder.
//
// TRBlockModels holds all of it: the coder, its bit buffer, the 256 lazily
// created context models, both symbol coders and the hash table. Each block
// starts from fresh state, but the storage of the table and the models is
// kept from block to block, so a run of blocks allocates it once. Its
// members point at each other, so it is neither copied nor moved.
//
// The hash table is emptied without touching it: each block stores its
// positions offset by a base that lies above every value an earlier block
// stored, so an entry below the current base is empty. Only when the bases
// would pass 32 bits is the table cleared and the base started again.
#ifndef CODEC_BLOCK_MODELS_H_
#define CODEC_BLOCK_MODELS_H_

#include <cstdint>
#include <memory>

#include "codec/arith_coder.h"
#include "codec/bit_buffer.h"
#include "codec/freq_model.h"

namespace codec {

constexpr uint32_t kHashTableSize = 0x10000;
constexpr uint32_t kFirstLiteralContext = 32;  // context of positions 0, 1, 2
constexpr uint32_t kLiteralAlphabet = 256;
constexpr uint32_t kMatchLengthAlphabet = 257;
constexpr uint32_t kMatchLengthRun = 256;  // the symbol for a whole 256 bytes
constexpr uint32_t kCompressorSlack = 1024;
constexpr uint32_t kDecompressorSlack = 1026;

struct TRBlockModels {
  TRBlockModels() = default;
  TRBlockModels(const TRBlockModels&) = delete;
  TRBlockModels& operator=(const TRBlockModels&) = delete;

  TRBitBuffer bits;
  TRArithCoder coder;
  TRFreqModel contexts[256];
  bool context_ready[256] = {};  // created for the current block
  TRSymbolCoder literals;
  TRSymbolCoder lengths;
  std::unique_ptr<uint32_t[]> hash_table;  // hash_base + position; below it is empty
  uint32_t hash_base = 0;                  // the current block's offset
  uint32_t next_hash_base = 0;             // above all this block can store
};

// Starts a block of `length` positions coding through the `size` bytes at
// `area`: fresh bit buffer, coder and symbol coders, no context models and
// an empty hash table. Returns false when memory runs out.
bool StartBlockModels(TRBlockModels* models, uint32_t length, uint8_t* area, uint32_t size);

// Frees every model and the hash table. Safe on partly built state.
void ReleaseBlockModels(TRBlockModels* models);

// The literal model for the preceding byte `context`, created on its first
// use in the block; null when memory runs out.
inline TRFreqModel* ContextModel(TRBlockModels* models, uint32_t context) {
  TRFreqModel* model = &models->contexts[context];
  if (!models->context_ready[context]) {
    if (!CreateFreqModel(model, &models->coder, kLiteralAlphabet)) return nullptr;
    models->context_ready[context] = true;
  }
  return model;
}

// Enters position `p` in the hash table slot for its hash `h` and returns
// the position the slot named before, or 0 when it was empty.
inline uint32_t SwapHashSlot(TRBlockModels* models, uint32_t h, uint32_t p) {
  uint32_t& slot = models->hash_table[h];
  const uint32_t before = slot;
  slot = models->hash_base + p;
  return before >= models->hash_base ? before - models->hash_base : 0;
}

// Hash of position p >= 3 over the three bytes before it.
inline uint32_t BlockHash(const uint8_t* b, uint32_t p) {
  return (uint32_t{b[p - 1]} ^ (uint32_t{b[p - 2]} << 7) ^ (uint32_t{b[p - 3]} << 11)) & 0xFFFF;
}

}  // namespace codec

#endif  // CODEC_BLOCK_MODELS_H_
