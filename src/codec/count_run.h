// The operations the frequency model (freq_model.h) performs on a run of 16
// consecutive running sums of counts: find where a cumulative count falls
// among them, either directly or with every sum scaled by the coder's range
// (so that the decoder's search need not wait for its division), and add
// one to every sum from a given place on.
//
// Every running sum within a model is at most 32256 (the model's total
// limit), so the sums fit signed 16-bit lanes. With SSE2 (always there on
// x86-64) a run is two vector registers and each operation a few
// instructions without branches. The portable versions serve everywhere
// else, such as the 32-bit Windows build, which must run on processors
// without SSE2 (the i686 compiler does not assume it); they work on two
// sums per 32-bit word, also without branches, give the same results, and
// the tests hold the two together.
#ifndef CODEC_COUNT_RUN_H_
#define CODEC_COUNT_RUN_H_

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codec {

constexpr uint32_t kRunLength = 16;

namespace portable {

// The portable versions work on two sums at a time in 32-bit words. A sum
// stays below 2^15, so a word's halves never carry or borrow into each
// other.

// The number of the 16 non-decreasing sums at `run` that are at most
// `target` (below 2^15). A half holding the target with bit 15 set, less a
// sum, keeps bit 15 exactly when the sum is at most the target.
inline uint32_t CountNotAbove(const uint16_t* run, uint32_t target) {
  const uint32_t limits = (target | 0x8000u) * 0x00010001u;
  uint32_t counts = 0;
  for (uint32_t k = 0; k < kRunLength; k += 2) {
    uint32_t pair;
    std::memcpy(&pair, run + k, sizeof pair);
    counts += ((limits - pair) >> 15) & 0x00010001u;
  }
  return (counts & 0xFFFFu) + (counts >> 16);
}

// The number of the 16 non-decreasing sums at `run` whose product with
// `factor` (32769 .. 65536) is below `limit` (1 .. 2^31 - 1, and at most
// 32768 * factor): those at most (limit - 1) / factor. In the decoder this
// is the division it makes anyway, so the compiler makes it once.
inline uint32_t CountScaledBelow(const uint16_t* run, uint32_t factor, uint32_t limit) {
  return CountNotAbove(run, (limit - 1) / factor);
}

// Adds one to the sums at `run` from index `first` (0 .. 16) on.
inline void AddOneFrom(uint16_t* run, uint32_t first) {
  for (uint32_t k = 0; k < kRunLength; k += 2) {
    const uint16_t ones[2] = {static_cast<uint16_t>(k >= first),
                              static_cast<uint16_t>(k + 1 >= first)};
    uint32_t pair;
    uint32_t add;
    std::memcpy(&pair, run + k, sizeof pair);
    std::memcpy(&add, ones, sizeof add);
    pair += add;
    std::memcpy(run + k, &pair, sizeof pair);
  }
}

}  // namespace portable

#if defined(__SSE2__)

inline uint32_t CountNotAbove(const uint16_t* run, uint32_t target) {
  const __m128i limit = _mm_set1_epi16(static_cast<int16_t>(target));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 8));
  const __m128i above = _mm_packs_epi16(_mm_cmpgt_epi16(low, limit), _mm_cmpgt_epi16(high, limit));
  // The sums do not decrease, so the lanes above the target are the last.
  const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(above)) | (1u << kRunLength);
  return static_cast<uint32_t>(__builtin_ctz(mask));
}

namespace sse2_detail {

// -1 in each of the 8 lanes of `sums` whose product with factor - 1 plus
// the sum itself, that is the product with the factor, is at least `limit`.
inline __m128i ScaledNotBelow(__m128i sums, __m128i factor_less_one, __m128i limit_less_one) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_mullo_epi16(sums, factor_less_one);
  const __m128i high = _mm_mulhi_epu16(sums, factor_less_one);
  const __m128i first =
      _mm_add_epi32(_mm_unpacklo_epi16(low, high), _mm_unpacklo_epi16(sums, zero));
  const __m128i last = _mm_add_epi32(_mm_unpackhi_epi16(low, high), _mm_unpackhi_epi16(sums, zero));
  return _mm_packs_epi32(_mm_cmpgt_epi32(first, limit_less_one),
                         _mm_cmpgt_epi32(last, limit_less_one));
}

// Row f holds -1 in lanes f .. 15 and 0 before them.
struct OnesFrom {
  alignas(16) int16_t rows[kRunLength + 1][kRunLength];
};

constexpr OnesFrom MakeOnesFrom() {
  OnesFrom table{};
  for (uint32_t first = 0; first <= kRunLength; ++first) {
    for (uint32_t k = first; k < kRunLength; ++k) table.rows[first][k] = -1;
  }
  return table;
}

inline constexpr OnesFrom kOnesFrom = MakeOnesFrom();

}  // namespace sse2_detail

inline uint32_t CountScaledBelow(const uint16_t* run, uint32_t factor, uint32_t limit) {
  // The products reach 32256 * 65536 < 2^31, so they compare as signed.
  const __m128i factor_less_one = _mm_set1_epi16(static_cast<int16_t>(factor - 1));
  const __m128i limit_less_one = _mm_set1_epi32(static_cast<int32_t>(limit - 1));
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 8));
  const __m128i not_below =
      _mm_packs_epi16(sse2_detail::ScaledNotBelow(low, factor_less_one, limit_less_one),
                      sse2_detail::ScaledNotBelow(high, factor_less_one, limit_less_one));
  const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(not_below)) | (1u << kRunLength);
  return static_cast<uint32_t>(__builtin_ctz(mask));
}

inline void AddOneFrom(uint16_t* run, uint32_t first) {
  // Subtracting -1 adds one.
  const __m128i* ones = reinterpret_cast<const __m128i*>(sse2_detail::kOnesFrom.rows[first]);
  __m128i* low = reinterpret_cast<__m128i*>(run);
  __m128i* high = reinterpret_cast<__m128i*>(run + 8);
  _mm_storeu_si128(low, _mm_sub_epi16(_mm_loadu_si128(low), _mm_load_si128(ones)));
  _mm_storeu_si128(high, _mm_sub_epi16(_mm_loadu_si128(high), _mm_load_si128(ones + 1)));
}

#else

using portable::AddOneFrom;
using portable::CountNotAbove;
using portable::CountScaledBelow;

#endif

}  // namespace codec

#endif  // CODEC_COUNT_RUN_H_
