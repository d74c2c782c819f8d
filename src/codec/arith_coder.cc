// Start and finish of an arithmetic-coded stream; the per-symbol operations
// are inline in arith_coder.h.
#include "codec/arith_coder.h"

namespace codec {

void StartEncode(TRArithCoder* coder) {
  coder->low = 0;
  coder->range = kCoderHalf;
  coder->pending = 0;
}

void FinishEncode(TRArithCoder* coder) {
  if (coder->pending > 0) PutDigitRun(coder->bits, 0, coder->pending);
  coder->pending = 0;
  for (int i = kCodeValueBits - 1; i >= 0; --i) PutBit(coder->bits, (coder->low >> i) & 1);
}

void StartDecode(TRArithCoder* coder) {
  coder->range = kCoderHalf;
  coder->low = 0;
  for (int i = 0; i < kCodeValueBits; ++i) coder->low = 2 * coder->low + GetBit(coder->bits);
}

}  // namespace codec
