// Start and release of the per-block modelling state.
#include "codec/block_models.h"

#include <cstring>
#include <new>

namespace codec {

bool StartBlockModels(TRBlockModels* models, uint32_t length, uint8_t* area, uint32_t size) {
  InitBitBuffer(&models->bits, area, size);
  InitArithCoder(&models->coder, &models->bits);
  std::memset(models->context_ready, 0, sizeof models->context_ready);
  // Base 1 keeps the zeros of a cleared table empty; position 0 is never
  // stored, so base + length is above every value this block stores.
  uint32_t base = models->next_hash_base;
  if (models->hash_table == nullptr || base == 0 || length > UINT32_MAX - base) {
    if (models->hash_table == nullptr) {
      models->hash_table.reset(new (std::nothrow) uint32_t[kHashTableSize]);
      if (models->hash_table == nullptr) return false;
    }
    std::memset(models->hash_table.get(), 0, kHashTableSize * sizeof(uint32_t));
    base = 1;
  }
  models->hash_base = base;
  models->next_hash_base = base + length;
  return CreateSymbolCoder(&models->literals, &models->coder, kLiteralAlphabet) &&
         CreateSymbolCoder(&models->lengths, &models->coder, kMatchLengthAlphabet);
}

void ReleaseBlockModels(TRBlockModels* models) {
  for (TRFreqModel& model : models->contexts) ReleaseFreqModel(&model);
  ReleaseFreqModel(&models->literals.model);
  ReleaseFreqModel(&models->lengths.model);
  models->hash_table.reset();
  models->hash_base = 0;
  models->next_hash_base = 0;
  std::memset(models->context_ready, 0, sizeof models->context_ready);
  InitBitBuffer(&models->bits, nullptr, 0);
}

}  // namespace codec
