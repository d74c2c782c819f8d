// Frequency model and symbol coder operations over the two levels of
// running sums.
#include "codec/freq_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace codec {
namespace {

// An escape count of 0 would leave novel symbols no interval. The counting
// rules keep E >= 1, so this is a broken invariant, not bad input.
}  // namespace

[[noreturn]] void FailZeroEscape() {
  std::fputs("stats: cannot code zero-probability novel symbol\n", stderr);
  std::exit(1);
}

bool CreateFreqModel(TRFreqModel* model, TRArithCoder* coder, uint32_t alphabet) {
  const uint32_t runs = (alphabet + kRunSymbols - 1) / kRunSymbols;
  const uint32_t entries = 1 + runs * kRunLength * (1 + kGroupEntries);
  const bool reuse = model->sums != nullptr && model->runs == runs;
  model->coder = coder;
  model->runs = runs;
  model->escape = 1;
  model->total = 0;
  model->limit = coder->total_limit;
  if (reuse) {
    std::memset(model->sums.get(), 0, entries * sizeof(uint16_t));
    return true;
  }
  model->sums.reset(new (std::nothrow) uint16_t[entries]());
  model->groups = model->sums == nullptr ? nullptr : model->sums.get() + 1 + runs * kRunLength;
  return model->sums != nullptr;
}

void ReleaseFreqModel(TRFreqModel* model) {
  model->sums.reset();
  model->groups = nullptr;
}

void HalveCounts(TRFreqModel* model) {
  uint16_t* bases = GroupBases(model);
  uint32_t singletons = 0;
  for (uint32_t group = 0; group < model->runs * kRunLength; ++group) {
    uint16_t* sums = GroupSums(model, group);
    uint32_t old_below = 0;
    for (uint32_t k = 1; k < kGroupEntries; ++k) {
      const uint32_t old_count = sums[k] - old_below;
      old_below = sums[k];
      const uint32_t count = old_count - old_count / 2;
      singletons += count == 1;
      sums[k] = static_cast<uint16_t>(sums[k - 1] + count);
    }
    bases[group + 1] = static_cast<uint16_t>(bases[group] + sums[kGroupSize]);
  }
  model->total = bases[model->runs * kRunLength];
  model->escape = 1 + singletons;
}

bool CreateSymbolCoder(TRSymbolCoder* symbols, TRArithCoder* coder, uint32_t alphabet) {
  symbols->coder = coder;
  symbols->alphabet = alphabet;
  return CreateFreqModel(&symbols->model, coder, alphabet);
}

}  // namespace codec
