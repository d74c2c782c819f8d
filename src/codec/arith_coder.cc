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
  PutBits(coder->bits, coder->low, kCodeValueBits);
}

void StartDecode(TRArithCoder* coder) {
  coder->range = kCoderHalf;
  coder->low = GetBits(coder->bits, kCodeValueBits);
}

}  // namespace codec
