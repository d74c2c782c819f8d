// Frequency model and symbol coder operations over the Fenwick tree.
#include "codec/freq_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace codec {
namespace {

// The sum of the counts below tree index `i` that entry i also covers.
inline uint32_t CoveredBelow(const uint16_t* tree, uint32_t i) {
  const uint32_t parent = i & (i - 1);
  uint32_t sub = 0;
  for (uint32_t j = i - 1; j != parent; j &= j - 1) sub += tree[j];
  return sub;
}

// The sum of the counts of indices 1 .. i, for i below the alphabet size
// (so below twice the top step). Entry 0 is always zero, so the walk runs a
// fixed number of steps, one per bit i can have, instead of branching on
// the bits of i.
inline uint32_t Prefix(const TRFreqModel* model, uint32_t i) {
  const uint16_t* tree = model->tree.get();
  uint32_t sum = 0;
  for (uint32_t bit = model->top_step; bit > 0; bit >>= 1) {
    sum += tree[i];
    i &= i - 1;
  }
  return sum;
}

// Adds one to the count at tree index `i` (1 .. S - 1). Of the entries
// whose lowest bit is 2^k, only (q + 1) * 2^k with q = (i - 1) >> k covers
// i, and only when q is even. Adding 0 or 1 at every level instead of
// climbing from i keeps the loop length fixed, so it never mispredicts.
inline void AddOne(TRFreqModel* model, uint32_t i) {
  uint16_t* tree = model->tree.get();
  const uint32_t levels = static_cast<uint32_t>(__builtin_ctz(model->tree_size));
  for (uint32_t k = 0; k < levels; ++k) {
    const uint32_t q = (i - 1) >> k;
    tree[(q | 1) << k] = static_cast<uint16_t>(tree[(q | 1) << k] + (~q & 1));
  }
}

inline void HalveWhileOverLimit(TRFreqModel* model) {
  while (model->total + model->escape > model->limit) HalveCounts(model);
}

// The update after a known symbol at index `i` with count `count` was coded.
inline void CountKnown(TRFreqModel* model, uint32_t i, uint32_t count) {
  if (count == 1 && model->escape > 1) --model->escape;
  AddOne(model, i);
  ++model->total;
  HalveWhileOverLimit(model);
}

// An escape count of 0 would leave novel symbols no interval. The counting
// rules keep E >= 1, so this is a broken invariant, not bad input.
[[noreturn]] void FailZeroEscape() {
  std::fputs("stats: cannot code zero-probability novel symbol\n", stderr);
  std::exit(1);
}

}  // namespace

bool CreateFreqModel(TRFreqModel* model, TRArithCoder* coder, uint32_t alphabet) {
  uint32_t size = 1;
  while (size < alphabet + 1) size *= 2;
  const bool reuse = model->tree != nullptr && model->tree_size == size;
  model->coder = coder;
  model->tree_size = size;
  model->top_step = 0;
  for (uint32_t step = 1; step < alphabet; step *= 2) model->top_step = step;
  model->escape = 1;
  model->total = 0;
  model->limit = coder->total_limit;
  if (reuse) {
    std::memset(model->tree.get(), 0, (size + 1) * sizeof(uint16_t));
    return true;
  }
  model->tree.reset(new (std::nothrow) uint16_t[size + 1]());
  return model->tree != nullptr;
}

void InstallSymbol(TRFreqModel* model, uint32_t s) {
  AddOne(model, s + 1);
  ++model->escape;
  ++model->total;
  HalveWhileOverLimit(model);
}

bool EncodeSymbol(TRFreqModel* model, uint32_t s) {
  const uint16_t* tree = model->tree.get();
  const uint32_t i = s + 1;
  const uint32_t count = tree[i] - CoveredBelow(tree, i);
  const uint32_t all = model->total + model->escape;
  if (count == 0) {
    if (model->escape == 0) FailZeroEscape();
    EncodeInterval(model->coder, model->total, all, all);
    InstallSymbol(model, s);
    return false;
  }
  const uint32_t low = Prefix(model, i & (i - 1)) + tree[i] - count;
  EncodeInterval(model->coder, low, low + count, all);
  CountKnown(model, i, count);
  return true;
}

int DecodeSymbol(TRFreqModel* model) {
  uint32_t all = model->total + model->escape;
  uint32_t target = DecodeTarget(model->coder, all);
  if (target >= model->total) {
    DecodeInterval(model->coder, model->total, all, all);
    return -1;
  }
  const uint16_t* tree = model->tree.get();
  uint32_t pos = 0;
  uint32_t rem = target + 1;
  // Every symbol lies below twice the top step; the entry at a power of two
  // as large as the alphabet holds the whole total and is never passed.
  // Each round takes two levels: both entries the second level might need
  // are loaded with the first, halving the chain of dependent loads. The
  // way down is as random as the data, so it is written without branches.
  uint32_t step = model->top_step;
  for (; step >= 2; step /= 4) {
    const uint32_t half = step / 2;
    const uint32_t count = tree[pos + step];
    const uint32_t below = tree[pos + half];
    const uint32_t above = tree[pos + step + half];
    const uint32_t take = 0u - static_cast<uint32_t>(count < rem);
    pos += step & take;
    rem -= count & take;
    const uint32_t next = (above & take) | (below & ~take);
    const uint32_t take_next = 0u - static_cast<uint32_t>(next < rem);
    pos += half & take_next;
    rem -= next & take_next;
  }
  if (step == 1) {
    const uint32_t count = tree[pos + 1];
    const uint32_t take = 0u - static_cast<uint32_t>(count < rem);
    pos += take & 1;
    rem -= count & take;
  }
  // The descent leaves rem = target + 1 - (the counts below index pos + 1).
  const uint32_t low = target + 1 - rem;
  const uint32_t count = tree[pos + 1] - CoveredBelow(tree, pos + 1);
  DecodeInterval(model->coder, low, low + count, all);
  CountKnown(model, pos + 1, count);
  return static_cast<int>(pos);
}

void HalveCounts(TRFreqModel* model) {
  uint16_t* tree = model->tree.get();
  uint32_t old_sums[32] = {};
  uint32_t new_sums[32] = {};
  model->escape = 1;
  for (uint32_t i = 1; i < model->tree_size; ++i) {
    int z = __builtin_ctz(i);
    old_sums[z] = tree[i];
    uint32_t f = tree[i];
    uint32_t below = 0;
    for (int k = 0; k < z; ++k) {
      f -= old_sums[k];
      below += new_sums[k];
    }
    model->total -= f / 2;
    f -= f / 2;
    if (f == 1) ++model->escape;
    tree[i] = static_cast<uint16_t>(f + below);
    new_sums[z] = tree[i];
  }
}

bool CreateSymbolCoder(TRSymbolCoder* symbols, TRArithCoder* coder, uint32_t alphabet) {
  symbols->coder = coder;
  symbols->alphabet = alphabet;
  return CreateFreqModel(&symbols->model, coder, alphabet);
}

void EncodeSymbol(TRSymbolCoder* symbols, uint32_t s) {
  if (!EncodeSymbol(&symbols->model, s))
    EncodeInterval(symbols->coder, s, s + 1, symbols->alphabet);
}

uint32_t DecodeSymbol(TRSymbolCoder* symbols) {
  int s = DecodeSymbol(&symbols->model);
  if (s >= 0) return static_cast<uint32_t>(s);
  uint32_t value = DecodeTarget(symbols->coder, symbols->alphabet);
  DecodeInterval(symbols->coder, value, value + 1, symbols->alphabet);
  InstallSymbol(&symbols->model, value);
  return value;
}

}  // namespace codec
