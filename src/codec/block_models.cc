// Creation and release of the per-block modelling state.
#include "codec/block_models.h"

#include <new>

namespace codec {

bool CreateBlockModels(TRBlockModels* models, uint8_t* area, uint32_t size) {
  InitBitBuffer(&models->bits, area, size);
  InitArithCoder(&models->coder, &models->bits);
  models->hash_table.reset(new (std::nothrow) uint32_t[kHashTableSize]());
  return models->hash_table != nullptr &&
         CreateSymbolCoder(&models->literals, &models->coder, kLiteralAlphabet) &&
         CreateSymbolCoder(&models->lengths, &models->coder, kMatchLengthAlphabet);
}

void ReleaseBlockModels(TRBlockModels* models) {
  for (TRFreqModel& model : models->contexts) model.tree.reset();
  models->literals.model.tree.reset();
  models->lengths.model.tree.reset();
  models->hash_table.reset();
  InitBitBuffer(&models->bits, nullptr, 0);
}

}  // namespace codec
