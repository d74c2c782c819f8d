// The two operations the frequency model (freq_model.h) performs on a run
// of 16 consecutive running sums of counts: find where a cumulative count
// falls among them, and add one to every sum from a given place on.
//
// Every running sum within a model is at most 32256 (the model's total
// limit), so the sums fit signed 16-bit lanes. With SSE2 (always there on
// x86-64) a run is two vector registers and each operation a few
// instructions without branches. The portable versions serve everywhere
// else, such as the 32-bit Windows build, which must run on processors
// without SSE2; they give the same results, and the tests hold the two
// together.
#ifndef CODEC_COUNT_RUN_H_
#define CODEC_COUNT_RUN_H_

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codec {

constexpr uint32_t kRunLength = 16;

namespace portable {

// The number of the 16 non-decreasing sums at `run` that are at most
// `target`: a search of four halving steps and a last look at the top.
inline uint32_t CountNotAbove(const uint16_t* run, uint32_t target) {
  uint32_t n = 0;
  for (uint32_t step = kRunLength / 2; step > 0; step /= 2) {
    if (run[n + step - 1] <= target) n += step;
  }
  return n + (run[n] <= target);
}

// Adds one to the sums at `run` from index `first` (0 .. 16) on.
inline void AddOneFrom(uint16_t* run, uint32_t first) {
  for (uint32_t k = first; k < kRunLength; ++k) ++run[k];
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

inline void AddOneFrom(uint16_t* run, uint32_t first) {
  // A lane at or after `first` compares greater than first - 1, giving -1,
  // and subtracting -1 adds one.
  const __m128i before = _mm_set1_epi16(static_cast<int16_t>(first - 1));
  const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i eight = _mm_set1_epi16(8);
  __m128i* low = reinterpret_cast<__m128i*>(run);
  __m128i* high = reinterpret_cast<__m128i*>(run + 8);
  _mm_storeu_si128(low, _mm_sub_epi16(_mm_loadu_si128(low), _mm_cmpgt_epi16(lanes, before)));
  _mm_storeu_si128(high, _mm_sub_epi16(_mm_loadu_si128(high),
                                       _mm_cmpgt_epi16(_mm_add_epi16(lanes, eight), before)));
}

#else

using portable::AddOneFrom;
using portable::CountNotAbove;

#endif

}  // namespace codec

#endif  // CODEC_COUNT_RUN_H_
