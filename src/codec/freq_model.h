// Adaptive frequency model over an alphabet of `a` symbols, and the symbol
// coder that pairs one with a uniform fallback.
//
// A TRFreqModel keeps the counts of the symbols seen so far in a binary
// indexed (Fenwick) tree, symbol s at index s + 1, plus an escape count E
// that stands for every symbol not yet seen: E is 1 plus the number of
// symbols whose count is exactly 1. When the total T + E would pass the
// coder's total limit, every count is halved, rounding up, so a symbol once
// seen is never forgotten. Each model operation codes through the model's
// TRArithCoder; encoder and decoder stay in step only if they make the same
// calls in the same order.
//
// A TRSymbolCoder codes a symbol in its model and, when the model reports
// it novel, once more uniformly over its alphabet of n symbols.
#ifndef CODEC_FREQ_MODEL_H_
#define CODEC_FREQ_MODEL_H_

#include <cstdint>
#include <memory>

#include "codec/arith_coder.h"

namespace codec {

struct TRFreqModel {
  TRArithCoder* coder = nullptr;  // not owned
  uint32_t tree_size = 0;         // S: smallest power of two >= alphabet + 1
  uint32_t top_step = 0;          // largest power of two below the alphabet, or 0
  uint32_t escape = 1;            // E
  uint32_t total = 0;             // T
  uint32_t limit = 0;             // M: T + E never exceeds it
  std::unique_ptr<uint16_t[]> tree;
};

// Makes `model` an empty model of `alphabet` symbols (1 .. 32767) coding
// through `coder`, reusing its tree's storage when the size fits. Returns
// false, leaving the model without a tree, when memory runs out.
bool CreateFreqModel(TRFreqModel* model, TRArithCoder* coder, uint32_t alphabet);

// Gives the novel symbol `s` the count 1.
void InstallSymbol(TRFreqModel* model, uint32_t s);

// Codes `s`. Returns true when it was known; false when it was novel: the
// escape was coded and `s` installed, and the caller codes it elsewhere.
bool EncodeSymbol(TRFreqModel* model, uint32_t s);

// Decodes a symbol. Returns it, or -1 when the escape was decoded: the
// caller then decodes the symbol elsewhere and calls InstallSymbol.
int DecodeSymbol(TRFreqModel* model);

// Halves every count, rounding up, and recounts the escape. Called by the
// operations above whenever T + E passes the limit.
void HalveCounts(TRFreqModel* model);

struct TRSymbolCoder {
  TRArithCoder* coder = nullptr;  // not owned
  uint32_t alphabet = 0;          // n
  TRFreqModel model;
};

// Makes `symbols` a symbol coder over `alphabet` symbols with a fresh model.
// Returns false when memory runs out.
bool CreateSymbolCoder(TRSymbolCoder* symbols, TRArithCoder* coder, uint32_t alphabet);

// Codes `s` (0 .. n - 1).
void EncodeSymbol(TRSymbolCoder* symbols, uint32_t s);

// Decodes a symbol in 0 .. n - 1.
uint32_t DecodeSymbol(TRSymbolCoder* symbols);

}  // namespace codec

#endif  // CODEC_FREQ_MODEL_H_
