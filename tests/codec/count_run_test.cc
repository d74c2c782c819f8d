// The run operations of the frequency model: the portable versions against
// a plain count and a plain loop, and the versions this build uses (vector
// ones where the processor has them) against the portable ones.
#include "codec/count_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace codec {
namespace {

// Non-decreasing running sums of 16 random counts, some of them 0, scaled
// so that the last sum is at most `top`.
void RandomRun(std::mt19937* random, uint32_t top, uint16_t run[kRunLength]) {
  uint32_t counts[kRunLength];
  uint32_t total = 0;
  for (uint32_t& c : counts) total += c = (*random)() % 3 == 0 ? 0 : (*random)() % 4000;
  uint32_t sum = 0;
  for (uint32_t k = 0; k < kRunLength; ++k) {
    sum += counts[k];
    run[k] = static_cast<uint16_t>(total == 0 ? 0 : uint64_t{sum} * top / total);
  }
}

TEST(CountRunTest, CountNotAboveCountsTheSumsAtMostTheTarget) {
  std::mt19937 random(16);
  for (int round = 0; round < 20000; ++round) {
    uint16_t run[kRunLength];
    RandomRun(&random, round % 2 ? 32256 : random() % 40, run);
    const uint32_t target = random() % (run[kRunLength - 1] + 2u);
    const uint32_t expected = static_cast<uint32_t>(
        std::count_if(run, run + kRunLength, [&](uint16_t sum) { return sum <= target; }));
    ASSERT_EQ(portable::CountNotAbove(run, target), expected) << round;
    ASSERT_EQ(CountNotAbove(run, target), expected) << round;
  }
}

// Limits right at, just below and just above the products, for factors over
// the whole range a coder's range takes between symbols.
TEST(CountRunTest, CountScaledBelowComparesTheProductsExactly) {
  std::mt19937 random(18);
  for (int round = 0; round < 20000; ++round) {
    uint16_t run[kRunLength];
    RandomRun(&random, round % 2 ? 32256 : random() % 40, run);
    const uint32_t factor = round % 7 == 0 ? 65536 : 32769 + random() % 32768;
    const uint32_t product = run[random() % kRunLength] * factor;
    const uint32_t limit = product + (product > 0 ? random() % 3 - 1 : 1 + random() % 2);
    const uint32_t expected = static_cast<uint32_t>(std::count_if(
        run, run + kRunLength, [&](uint16_t sum) { return uint64_t{sum} * factor < limit; }));
    ASSERT_EQ(portable::CountScaledBelow(run, factor, limit), expected) << round;
    ASSERT_EQ(CountScaledBelow(run, factor, limit), expected) << round;
  }
}

TEST(CountRunTest, AddOneFromRaisesTheSumsFromThatPlaceOn) {
  std::mt19937 random(17);
  for (uint32_t first = 0; first <= kRunLength; ++first) {
    uint16_t run[kRunLength];
    RandomRun(&random, 32000, run);
    uint16_t portable_run[kRunLength];
    uint16_t expected[kRunLength];
    std::copy(run, run + kRunLength, portable_run);
    for (uint32_t k = 0; k < kRunLength; ++k) expected[k] = run[k] + (k >= first);
    portable::AddOneFrom(portable_run, first);
    AddOneFrom(run, first);
    EXPECT_TRUE(std::equal(run, run + kRunLength, expected)) << first;
    EXPECT_TRUE(std::equal(portable_run, portable_run + kRunLength, expected)) << first;
  }
}

}  // namespace
}  // namespace codec
