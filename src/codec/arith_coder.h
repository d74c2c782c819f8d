// Multiply-then-divide arithmetic coder with a 16-bit low register.
//
// The encoder narrows the range [L, L + R) by each coded interval
// [low, high) of total, doubles the range while it is at most a quarter of
// the register span, and emits one code digit per doubling. A carry out of
// the low register resolves the pending digits: `pending` counts the last
// digits, a 0 followed by ones, that a carry could still change. The decoder
// mirrors it, holding D, the code value minus the low end of the interval.
// All arithmetic fits in 32 bits: range (at most 65536) times a count (at
// most 32256) stays below 2^31.
//
// The hot operations are inline; encoder and decoder make the same calls in
// the same order, see freq_model.h.
#ifndef CODEC_ARITH_CODER_H_
#define CODEC_ARITH_CODER_H_

#include <cstdint>

#include "codec/bit_buffer.h"

namespace codec {

constexpr uint32_t kCoderHalf = 0x10000;    // initial range, carry bit of L
constexpr uint32_t kCoderQuarter = 0x8000;  // the range is doubled while <= this
constexpr uint32_t kFrequencyCeiling = 0x8000;
constexpr uint32_t kModelTotalLimit = kFrequencyCeiling - 512;  // 32256
constexpr int kCodeValueBits = 16;

struct TRArithCoder {
  uint32_t frequency_ceiling = kFrequencyCeiling;
  uint32_t total_limit = kModelTotalLimit;  // copied by new models
  TRBitBuffer* bits = nullptr;              // not owned
  uint32_t pending = 0;                     // encoder only
  uint32_t low = 0;                         // encoder: L; decoder: D
  uint32_t range = kCoderHalf;
  const uint32_t* reciprocals = nullptr;  // ReciprocalTable()
};

// Totals are divided by multiplying with a reciprocal, which gives exactly
// floor(a / total) for every product a = range * count (below 2^31) and
// total in 1 .. kFrequencyCeiling: with s = 31 + ceil(log2 total) and
// m = ceil(2^s / total) = (2^s + e) / total, 0 <= e < total <= 2^(s - 31),
// a * m / 2^s exceeds a / total by a * e / (total * 2^s) < 1 / total, too
// little to reach the next integer; m <= 2^32, so a * m fits 64 bits.
// Entry `total` of the table holds m - 1. Built on first use.
const uint32_t* ReciprocalTable();

// Binds a fresh coder to the bit buffer it writes or reads.
inline void InitArithCoder(TRArithCoder* coder, TRBitBuffer* bits) {
  *coder = TRArithCoder();
  coder->bits = bits;
  coder->reciprocals = ReciprocalTable();
}

// The shift s of the reciprocal of `total` (1 .. kFrequencyCeiling).
inline uint32_t ReciprocalShift(uint32_t total) {
  return 31 + 32 - static_cast<uint32_t>(__builtin_clz((total - 1) | 1));
}

// The divisor of a coded interval: `total` with its reciprocal.
struct Divisor {
  uint64_t multiplier;
  uint32_t shift;
};

inline Divisor DivisorOf(const TRArithCoder* coder, uint32_t total) {
  return {uint64_t{coder->reciprocals[total]} + 1, ReciprocalShift(total)};
}

// floor(range * count / total). The range meets the reciprocal first: both
// ends of an interval share that product, and only the last multiplication
// waits for the count.
inline uint32_t Scale(uint32_t range, uint32_t count, Divisor total) {
  return static_cast<uint32_t>(count * (range * total.multiplier) >> total.shift);
}

void StartEncode(TRArithCoder* coder);
// Writes the pending digits and the 16 bits of L; the caller then flushes.
void FinishEncode(TRArithCoder* coder);
// Reads the first 16 code bits; the bit buffer's first byte must be loaded.
void StartDecode(TRArithCoder* coder);

// The number of doublings that take a range of 1 .. 32768 above 32768.
inline uint32_t Doublings(uint32_t range) {
  return static_cast<uint32_t>(__builtin_clz(range)) - 16 + ((range & (range - 1)) == 0);
}

// Writes `first` followed by `count` - 1 copies of the other digit.
inline void PutDigitRun(TRBitBuffer* bits, uint32_t first, uint32_t count) {
  PutBits(bits, first, 1);
  if (count > 1) PutRepeatedBits(bits, first ^ 1, count - 1);
}

// Emits the `k` code digits in the low bits of `digits`, oldest first,
// through the pending count: the last 0 digit and the 1 digits after it stay
// pending; everything before them becomes final, after any earlier pending
// digits (a 0 and ones).
inline void EmitDigits(TRArithCoder* coder, uint32_t digits, uint32_t k) {
  const uint32_t ones = (1u << k) - 1;
  if (digits == ones) {
    if (coder->pending == 0) {
      PutBits(coder->bits, ones, k);
    } else {
      coder->pending += k;
    }
    return;
  }
  const uint32_t trailing_ones = static_cast<uint32_t>(__builtin_ctz(~digits));
  if (coder->pending > 0) PutDigitRun(coder->bits, 0, coder->pending);
  const uint32_t final_digits = k - trailing_ones - 1;
  if (final_digits > 0) PutBits(coder->bits, digits >> (trailing_ones + 1), final_digits);
  coder->pending = trailing_ones + 1;
}

// Codes the interval [low, high) of `total`; requires low < high <= total
// and total below the range. Each doubling of the range emits the top digit
// of the low register; a carry out of it makes the pending digits final as
// a 1 followed by zeros.
[[gnu::always_inline]] inline void EncodeInterval(TRArithCoder* coder, uint32_t low, uint32_t high,
                                                  uint32_t total) {
  const Divisor divisor = DivisorOf(coder, total);
  uint32_t range = coder->range;
  const uint32_t t = Scale(range, low, divisor);
  uint32_t l = coder->low + t;
  range = Scale(range, high, divisor) - t;
  if (l >= kCoderHalf) {
    l -= kCoderHalf;
    PutDigitRun(coder->bits, 1, coder->pending);
    coder->pending = 0;
  }
  if (range <= kCoderQuarter) {
    const uint32_t k = Doublings(range);
    EmitDigits(coder, l >> (kCodeValueBits - k), k);
    l = (l << k) & (kCoderHalf - 1);
    range <<= k;
  }
  coder->low = l;
  coder->range = range;
}

// (D + 1) * total, at most 65536 * 32256 < 2^31. A cumulative count c is at
// most the decode target exactly when c * R is below it, which lets a
// decoder test counts without waiting for the division.
inline uint32_t ScaledCode(const TRArithCoder* coder, uint32_t total) {
  return (coder->low + 1) * total;
}

// The cumulative count whose interval holds the code value.
inline uint32_t DecodeTarget(const TRArithCoder* coder, uint32_t total) {
  return (ScaledCode(coder, total) - 1) / coder->range;
}

// Consumes the interval [low, high) of `total` that DecodeTarget located,
// taking one code bit per doubling of the range.
[[gnu::always_inline]] inline void DecodeInterval(TRArithCoder* coder, uint32_t low, uint32_t high,
                                                  uint32_t total) {
  const Divisor divisor = DivisorOf(coder, total);
  uint32_t range = coder->range;
  const uint32_t t = Scale(range, low, divisor);
  uint32_t d = coder->low - t;
  range = Scale(range, high, divisor) - t;
  const uint32_t k = Doublings(range);
  range <<= k;
  d = d << k | GetBits(coder->bits, k);
  coder->low = d;
  coder->range = range;
}

}  // namespace codec

#endif  // CODEC_ARITH_CODER_H_
