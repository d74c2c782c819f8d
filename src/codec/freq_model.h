// Adaptive frequency model over an alphabet of `a` symbols, and the symbol
// coder that pairs one with a uniform fallback.
//
// A TRFreqModel keeps a 16-bit count per symbol, plus an escape count E
// that stands for every symbol not yet seen: E is 1 plus the number of
// symbols whose count is exactly 1. Symbol s is coded as the interval
// [sum of the counts below s, that plus its count) of T + E, where T is the
// sum of all counts; the escape is [T, T + E). When T + E would pass the
// coder's total limit, every count is halved, rounding up, so a symbol once
// seen is never forgotten. Each model operation codes through the model's
// TRArithCoder; encoder and decoder stay in step only if they make the same
// calls in the same order.
//
// The counts are kept as running sums at two levels, over groups of 16
// symbols: the sum of the counts below each group, and within each group
// the sum of the counts of its symbols below each one. A symbol's
// cumulative count is then two entries, its count the difference of two
// neighbours, and counting a symbol adds one to the sums after it in its
// group and after its group: 16 entries each, done a run at a time
// (count_run.h).
//
// A TRSymbolCoder codes a symbol in its model and, when the model reports
// it novel, once more uniformly over its alphabet of n symbols.
#ifndef CODEC_FREQ_MODEL_H_
#define CODEC_FREQ_MODEL_H_

#include <cstdint>
#include <memory>

#include "codec/arith_coder.h"
#include "codec/count_run.h"

namespace codec {

constexpr uint32_t kGroupSize = kRunLength;         // symbols per group
constexpr uint32_t kGroupEntries = kGroupSize + 1;  // running sums per group
constexpr uint32_t kRunSymbols = kGroupSize * kRunLength;

struct TRFreqModel {
  TRArithCoder* coder = nullptr;  // not owned
  uint32_t runs = 0;              // alphabet / 256 rounded up: the groups fill whole runs
  uint32_t escape = 1;            // E
  uint32_t total = 0;             // T
  uint32_t limit = 0;             // M: T + E never exceeds it
  // One array of running sums, with 16 * runs groups:
  // - the group bases: 1 + 16 * runs entries, entry g the sum of the counts
  //   of the symbols below group g (so entry 0 is 0 and the last is T);
  // - then each group's 17 entries, entry k the sum of the counts of its
  //   first k symbols (so entry 0 is 0 and entry 16 the group's sum).
  // Symbols past the alphabet keep the count 0.
  std::unique_ptr<uint16_t[]> sums;
  uint16_t* groups = nullptr;  // where the groups' sums start in `sums`
};

inline uint16_t* GroupBases(const TRFreqModel* model) { return model->sums.get(); }

// The running sums of group `group`.
inline uint16_t* GroupSums(const TRFreqModel* model, uint32_t group) {
  return model->groups + group * kGroupEntries;
}

// Makes `model` an empty model of `alphabet` symbols (1 .. 32767) coding
// through `coder`, reusing its storage when the size fits. Returns false,
// leaving the model without counts, when memory runs out. Counting a symbol
// touches one run of group bases for every 256 symbols after its own.
bool CreateFreqModel(TRFreqModel* model, TRArithCoder* coder, uint32_t alphabet);

// Frees the model's storage.
void ReleaseFreqModel(TRFreqModel* model);

// Gives the novel symbol `s` the count 1.
inline void InstallSymbol(TRFreqModel* model, uint32_t s);

// Codes `s`. Returns true when it was known; false when it was novel: the
// escape was coded and `s` installed, and the caller codes it elsewhere.
inline bool EncodeSymbol(TRFreqModel* model, uint32_t s);

// Decodes a symbol. Returns it, or -1 when the escape was decoded: the
// caller then decodes the symbol elsewhere and calls InstallSymbol.
inline int DecodeSymbol(TRFreqModel* model);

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
inline void EncodeSymbol(TRSymbolCoder* symbols, uint32_t s);

// Decodes a symbol in 0 .. n - 1.
inline uint32_t DecodeSymbol(TRSymbolCoder* symbols);

// The per-symbol operations follow inline: they are the inner loop of both
// block coders.

// Writes the message for an escape count of 0 and ends the process. The
// counting rules keep E >= 1, so this is a broken invariant, not bad input.
[[noreturn]] void FailZeroEscape();

namespace freq_model_detail {

inline void HalveWhileOverLimit(TRFreqModel* model) {
  while (model->total + model->escape > model->limit) HalveCounts(model);
}

// Adds one to the count of symbol `s`: to the sums after it in its group,
// and to the bases of the groups after its own.
inline void AddOne(TRFreqModel* model, uint32_t s) {
  const uint32_t group = s / kGroupSize;
  AddOneFrom(GroupSums(model, group) + 1, s % kGroupSize);
  uint16_t* later_bases = GroupBases(model) + 1;  // the base of group g + 1 is entry g
  const uint32_t first_run = group / kRunLength;
  AddOneFrom(later_bases + first_run * kRunLength, group % kRunLength);
  for (uint32_t run = first_run + 1; run < model->runs; ++run) {
    AddOneFrom(later_bases + run * kRunLength, 0);
  }
  ++model->total;
}

// The update after a known symbol `s` with count `count` was coded.
inline void CountKnown(TRFreqModel* model, uint32_t s, uint32_t count) {
  // E is at least 1 plus the number of singletons (exactly that, unless a
  // damaged code installed a known symbol), so a singleton leaves E >= 1.
  model->escape -= count == 1;
  freq_model_detail::AddOne(model, s);
  freq_model_detail::HalveWhileOverLimit(model);
}

}  // namespace freq_model_detail

// Installing a symbol adds one to its count, which is 0 for a novel symbol.
// (A damaged code can make the decoder install a symbol it already counts;
// adding keeps the sums right even so.)
inline void InstallSymbol(TRFreqModel* model, uint32_t s) {
  freq_model_detail::AddOne(model, s);
  ++model->escape;
  freq_model_detail::HalveWhileOverLimit(model);
}

inline bool EncodeSymbol(TRFreqModel* model, uint32_t s) {
  const uint16_t* group = GroupSums(model, s / kGroupSize);
  const uint32_t below = group[s % kGroupSize];
  const uint32_t count = group[s % kGroupSize + 1] - below;
  const uint32_t all = model->total + model->escape;
  if (count == 0) {
    if (model->escape == 0) FailZeroEscape();
    EncodeInterval(model->coder, model->total, all, all);
    InstallSymbol(model, s);
    return false;
  }
  const uint32_t low = GroupBases(model)[s / kGroupSize] + below;
  EncodeInterval(model->coder, low, low + count, all);
  freq_model_detail::CountKnown(model, s, count);
  return true;
}

inline int DecodeSymbol(TRFreqModel* model) {
  // The escape and the group are found from the scaled code (a count c is at
  // most the target exactly when c * R is below it) while the division that
  // gives the target itself, needed only within the group, runs.
  const uint32_t all = model->total + model->escape;
  const uint32_t range = model->coder->range;
  const uint32_t scaled_code = ScaledCode(model->coder, all);
  if (model->total * range < scaled_code) {
    DecodeInterval(model->coder, model->total, all, all);
    return -1;
  }
  const uint32_t target = (scaled_code - 1) / range;
  // The group is the last whose base is at most the target, the symbol the
  // last in it whose running sum is at most what remains.
  const uint16_t* bases = GroupBases(model);
  uint32_t group = 0;
  uint32_t n;
  while ((n = CountScaledBelow(bases + 1 + group, range, scaled_code)) == kRunLength) {
    group += kRunLength;
  }
  group += n;
  const uint32_t base = bases[group];
  const uint16_t* sums = GroupSums(model, group);
  const uint32_t k = CountNotAbove(sums + 1, target - base);
  const uint32_t low = base + sums[k];
  const uint32_t count = uint32_t{sums[k + 1]} - sums[k];
  DecodeInterval(model->coder, low, low + count, all);
  const uint32_t s = group * kGroupSize + k;
  freq_model_detail::CountKnown(model, s, count);
  return static_cast<int>(s);
}

inline void EncodeSymbol(TRSymbolCoder* symbols, uint32_t s) {
  if (!EncodeSymbol(&symbols->model, s))
    EncodeInterval(symbols->coder, s, s + 1, symbols->alphabet);
}

inline uint32_t DecodeSymbol(TRSymbolCoder* symbols) {
  int s = DecodeSymbol(&symbols->model);
  if (s >= 0) return static_cast<uint32_t>(s);
  uint32_t value = DecodeTarget(symbols->coder, symbols->alphabet);
  DecodeInterval(symbols->coder, value, value + 1, symbols->alphabet);
  InstallSymbol(&symbols->model, value);
  return value;
}

}  // namespace codec

#endif  // CODEC_FREQ_MODEL_H_
