// Start and finish of an arithmetic-coded stream; the per-symbol operations
// are inline in arith_coder.h.
#include "codec/arith_coder.h"

namespace codec {

const uint32_t* ReciprocalTable() {
  static uint32_t table[kFrequencyCeiling + 1];
  // The lambda runs once, on the first call, filling entries 1 .. kFrequencyCeiling; entry 0 is
  // left zero.
  static const bool built = [] {
    for (uint32_t total = 1; total <= kFrequencyCeiling; ++total) {
      const uint64_t power = uint64_t{1} << ReciprocalShift(total);
      // Storing m - 1 keeps it in 32 bits: for total 1, s is 32 and m is 2^32, stored as
      // 0xFFFFFFFF, and DivisorOf adds the 1 back.
      table[total] = static_cast<uint32_t>((power + total - 1) / total - 1);
    }
    return true;
  }();
  (void)built;
  return table;
}

void StartEncode(TRArithCoder* coder) {
  coder->low = 0;
  coder->range = kCoderHalf;
  coder->pending = 0;
}

void FinishEncode(TRArithCoder* coder) {
  // With no carry left to come, the pending 0 and its ones become final unchanged.
  if (coder->pending > 0) PutDigitRun(coder->bits, 0, coder->pending);
  coder->pending = 0;
  PutBits(coder->bits, coder->low, kCodeValueBits);
}

void StartDecode(TRArithCoder* coder) {
  coder->range = kCoderHalf;
  coder->low = GetBits(coder->bits, kCodeValueBits);
}

}  // namespace codec
