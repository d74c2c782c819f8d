// Frequency model and symbol coder: escape and singleton rules, halving,
// the cost of a first symbol, and encoder/decoder agreement.
#include "codec/freq_model.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/codec_test_util.h"

namespace codec {
namespace {

// The count of symbol `s`.
uint32_t CountOf(const TRFreqModel& model, uint32_t s) {
  const uint16_t* group = GroupSums(&model, s / kGroupSize);
  return group[s % kGroupSize + 1] - group[s % kGroupSize];
}

// Every running sum matches the counts: each group's sums start at 0 and
// never fall, each group base is the one before plus that group's sum, the
// last base is T, and E is one more than the number of counts of exactly 1.
void ExpectConsistent(const TRFreqModel& model) {
  const uint16_t* bases = GroupBases(&model);
  EXPECT_EQ(bases[0], 0u);
  uint32_t singletons = 0;
  for (uint32_t group = 0; group < model.runs * kRunLength; ++group) {
    const uint16_t* sums = GroupSums(&model, group);
    EXPECT_EQ(sums[0], 0u) << group;
    for (uint32_t k = 0; k < kGroupSize; ++k) {
      EXPECT_LE(sums[k], sums[k + 1]) << group << " " << k;
      singletons += sums[k + 1] - sums[k] == 1;
    }
    EXPECT_EQ(bases[group + 1], bases[group] + sums[kGroupSize]) << group;
  }
  EXPECT_EQ(bases[model.runs * kRunLength], model.total);
  EXPECT_EQ(model.escape, 1 + singletons);
}

class FreqModelTest : public ::testing::Test {
 protected:
  FreqModelTest() : area(1 << 20) {
    InitBitBuffer(&bits, area.data(), static_cast<uint32_t>(area.size()));
    InitArithCoder(&coder, &bits);
    StartEncode(&coder);
  }
  uint64_t Doublings() const { return BitsPut(&bits) + coder.pending; }
  uint32_t RoundTrip(const std::vector<uint32_t>& alphabets,
                     const std::vector<std::pair<uint32_t, uint32_t>>& sequence);

  std::vector<uint8_t> area;
  TRBitBuffer bits;
  TRArithCoder coder;
};

// Alphabet and runs of groups: every 256 symbols, or part of 256, take one
// run of 16 groups.
TEST_F(FreqModelTest, CountsComeInWholeRunsOfGroups) {
  const uint32_t cases[][2] = {{1, 1}, {2, 1}, {5, 1}, {255, 1}, {256, 1}, {257, 2}, {513, 3}};
  for (const auto& c : cases) {
    TRFreqModel model;
    ASSERT_TRUE(CreateFreqModel(&model, &coder, c[0]));
    EXPECT_EQ(model.runs, c[1]) << c[0];
    EXPECT_EQ(GroupSums(&model, 0), GroupBases(&model) + 1 + 16 * c[1]) << c[0];
    EXPECT_EQ(model.escape, 1u);
    EXPECT_EQ(model.total, 0u);
    EXPECT_EQ(model.limit, 32256u);
    ExpectConsistent(model);
  }
}

TEST_F(FreqModelTest, FirstSymbolCostsEightBitsInA256SymbolCoder) {
  TRSymbolCoder symbols;
  ASSERT_TRUE(CreateSymbolCoder(&symbols, &coder, 256));
  EncodeSymbol(&symbols, 'a');
  EXPECT_EQ(Doublings(), 8u);  // the escape costs nothing, the plain value 8 bits
  EXPECT_EQ(symbols.model.total, 1u);
  EXPECT_EQ(symbols.model.escape, 2u);
}

TEST_F(FreqModelTest, RepeatedSymbolUsesOneOfThreeThenLeavesTheSingletons) {
  TRFreqModel model;
  ASSERT_TRUE(CreateFreqModel(&model, &coder, 256));
  EXPECT_FALSE(EncodeSymbol(&model, 7));
  EXPECT_EQ(Doublings(), 0u);
  EXPECT_TRUE(EncodeSymbol(&model, 7));
  EXPECT_EQ(Doublings(), 1u);  // [0, 1) of 3 leaves a range of 21845
  EXPECT_EQ(coder.range, 21845u * 2);
  EXPECT_EQ(model.escape, 1u);
  EXPECT_EQ(model.total, 2u);
  EXPECT_EQ(CountOf(model, 7), 2u);
}

TEST_F(FreqModelTest, HalvingKeepsOnesTurnsTwosIntoOnesAndRecountsTheEscape) {
  TRFreqModel model;
  ASSERT_TRUE(CreateFreqModel(&model, &coder, 256));
  InstallSymbol(&model, 1);  // count 1
  InstallSymbol(&model, 2);  // count 2
  EncodeSymbol(&model, 2);
  InstallSymbol(&model, 200);  // count 7
  for (int i = 0; i < 6; ++i) EncodeSymbol(&model, 200);
  EXPECT_EQ(model.escape, 2u);
  HalveCounts(&model);
  EXPECT_EQ(CountOf(model, 1), 1u);
  EXPECT_EQ(CountOf(model, 2), 1u);
  EXPECT_EQ(CountOf(model, 200), 4u);
  EXPECT_EQ(CountOf(model, 0), 0u);
  EXPECT_EQ(model.total, 6u);
  EXPECT_EQ(model.escape, 3u);
  ExpectConsistent(model);
}

TEST_F(FreqModelTest, PassingTheLimitHalvesInsideTheSameCall) {
  TRFreqModel model;
  ASSERT_TRUE(CreateFreqModel(&model, &coder, 256));
  InstallSymbol(&model, 9);
  InstallSymbol(&model, 30);
  // Symbol 9 alone climbs until T + E would pass 32256.
  while (model.total + model.escape < 32256) EncodeSymbol(&model, 9);
  EXPECT_EQ(model.total + model.escape, 32256u);
  EXPECT_EQ(CountOf(model, 9), 32253u);
  EncodeSymbol(&model, 9);  // count 32254 would make T + E 32257
  EXPECT_EQ(CountOf(model, 9), 16127u);
  EXPECT_EQ(CountOf(model, 30), 1u);
  EXPECT_EQ(model.total, 16128u);
  EXPECT_EQ(model.escape, 2u);
  ExpectConsistent(model);
}

using Sequence = std::vector<std::pair<uint32_t, uint32_t>>;  // model index, symbol

// Codes `sequence` through symbol coders of `alphabets` with the fixture's
// coder, decodes it back and checks that both sides end in the same,
// consistent state. Returns the code's length; the code is in `area`.
uint32_t FreqModelTest::RoundTrip(const std::vector<uint32_t>& alphabets,
                                  const Sequence& sequence) {
  const size_t models = alphabets.size();
  std::vector<TRSymbolCoder> encoders(models);
  for (size_t m = 0; m < models; ++m) {
    EXPECT_TRUE(CreateSymbolCoder(&encoders[m], &coder, alphabets[m]));
  }
  for (const auto& [m, s] : sequence) EncodeSymbol(&encoders[m], s);
  FinishEncode(&coder);
  const uint32_t length = FlushBits(&bits);
  EXPECT_LE(length, area.size());

  TRBitBuffer in;
  InitBitBuffer(&in, area.data(), length);
  LoadFirstByte(&in);
  TRArithCoder decoder;
  InitArithCoder(&decoder, &in);
  StartDecode(&decoder);
  std::vector<TRSymbolCoder> decoders(models);
  for (size_t m = 0; m < models; ++m) {
    EXPECT_TRUE(CreateSymbolCoder(&decoders[m], &decoder, alphabets[m]));
  }
  for (size_t i = 0; i < sequence.size(); ++i) {
    const uint32_t s = DecodeSymbol(&decoders[sequence[i].first]);
    if (s != sequence[i].second) {
      ADD_FAILURE() << "symbol " << i << ": " << s << " instead of " << sequence[i].second;
      return length;
    }
  }
  EXPECT_LE(BitsTaken(&in), uint64_t{length} * 8);
  for (size_t m = 0; m < models; ++m) {
    EXPECT_EQ(decoders[m].model.total, encoders[m].model.total);
    EXPECT_EQ(decoders[m].model.escape, encoders[m].model.escape);
    ExpectConsistent(decoders[m].model);
    ExpectConsistent(encoders[m].model);
  }
  return length;
}

// Codes a skewed random sequence through models of several alphabet sizes
// and decodes it back; long enough to halve every model many times. The
// code's length and digest were recorded: how the counts are kept may
// change, the code may not.
TEST_F(FreqModelTest, DecoderMirrorsEncoderAcrossHalvings) {
  const std::vector<uint32_t> alphabets = {1, 2, 5, 256, 257};
  std::mt19937 random(7);
  Sequence sequence;
  for (int i = 0; i < 200000; ++i) {
    uint32_t m = random() % 5;
    uint32_t a = alphabets[m];
    uint32_t s = random() % 4 == 0 ? random() % a : (random() % 3) % a;
    sequence.emplace_back(m, s);
  }
  const uint32_t length = RoundTrip(alphabets, sequence);
  EXPECT_EQ(length, 54907u);
  EXPECT_EQ(Fnv1a(area.data(), length), 0xCA66591BDC0880A4ull);
}

// Alphabets whose group bases fill more than one run, with symbols from
// both ends, so that searches and updates cross from run to run.
TEST_F(FreqModelTest, LargeAlphabetsCrossRunsOfBases) {
  const std::vector<uint32_t> alphabets = {273, 513, 4097};
  std::mt19937 random(8);
  Sequence sequence;
  for (int i = 0; i < 200000; ++i) {
    const uint32_t m = random() % 3;
    const uint32_t a = alphabets[m];
    const uint32_t near = random() % 4 == 0 ? random() % a : random() % 3;
    sequence.emplace_back(m, random() % 2 ? near : a - 1 - near);
  }
  RoundTrip(alphabets, sequence);
}

}  // namespace
}  // namespace codec
