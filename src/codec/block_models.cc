// Start and release of the per-block modelling state.
#include "codec/block_models.h"

#include <cstring>
#include <new>

namespace codec {

bool StartBlockModels(TRBlockModels* models, uint8_t* area, uint32_t size) {
  InitBitBuffer(&models->bits, area, size);
  InitArithCoder(&models->coder, &models->bits);
  std::memset(models->context_ready, 0, sizeof models->context_ready);
  if (models->hash_table == nullptr) {
    models->hash_table.reset(new (std::nothrow) uint32_t[kHashTableSize]);
    if (models->hash_table == nullptr) return false;
  }
  std::memset(models->hash_table.get(), 0, kHashTableSize * sizeof(uint32_t));
  return CreateSymbolCoder(&models->literals, &models->coder, kLiteralAlphabet) &&
         CreateSymbolCoder(&models->lengths, &models->coder, kMatchLengthAlphabet);
}

void ReleaseBlockModels(TRBlockModels* models) {
  for (TRFreqModel& model : models->contexts) model.tree.reset();
  models->literals.model.tree.reset();
  models->lengths.model.tree.reset();
  models->hash_table.reset();
  std::memset(models->context_ready, 0, sizeof models->context_ready);
  InitBitBuffer(&models->bits, nullptr, 0);
}

}  // namespace codec
