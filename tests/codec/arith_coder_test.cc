// Bit buffer and arithmetic coder: bit order, the empty stream, pending
// digits and carries, and the bit count of a finished stream.
#include "codec/arith_coder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace codec {
namespace {

// The first `count` bits of `bytes`, as '0' and '1'.
std::string BitString(const std::vector<uint8_t>& bytes, uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) text += (bytes[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  return text;
}

struct Encoder {
  Encoder() : area(64) {
    InitBitBuffer(&bits, area.data(), static_cast<uint32_t>(area.size()));
    InitArithCoder(&coder, &bits);
    StartEncode(&coder);
  }
  // Bits written so far, counting a partly built byte.
  uint64_t BitsWritten() const { return BitsPut(&bits); }
  std::vector<uint8_t> area;
  TRBitBuffer bits;
  TRArithCoder coder;
};

TEST(BitBufferTest, WritesMostSignificantBitFirstAndPadsWithZeros) {
  std::vector<uint8_t> area(4, 0xEE);
  TRBitBuffer bits;
  InitBitBuffer(&bits, area.data(), 4);
  for (char c : std::string("1011001110")) PutBits(&bits, c == '1', 1);
  EXPECT_EQ(FlushBits(&bits), 2u);
  EXPECT_EQ(area[0], 0xB3);
  EXPECT_EQ(area[1], 0x80);
  EXPECT_EQ(area[2], 0xEE);
}

TEST(BitBufferTest, CountsButNeverStoresPastTheArea) {
  std::vector<uint8_t> area(3, 0xEE);
  TRBitBuffer bits;
  InitBitBuffer(&bits, area.data(), 2);
  PutRepeatedBits(&bits, 1, 40);
  EXPECT_EQ(FlushBits(&bits), 5u);
  EXPECT_EQ(area[1], 0xFF);
  EXPECT_EQ(area[2], 0xEE);
}

TEST(BitBufferTest, ReadsBitsInOrderAndZerosPastTheEnd) {
  uint8_t code[] = {0xA5};
  TRBitBuffer bits;
  InitBitBuffer(&bits, code, 1);
  LoadFirstByte(&bits);
  std::string text;
  for (int i = 0; i < 16; ++i) text += GetBits(&bits, 1) ? '1' : '0';
  EXPECT_EQ(text, "1010010100000000");
  EXPECT_EQ(GetBits(&bits, 16), 0u);
  EXPECT_EQ(BitsTaken(&bits), 32u);
}

TEST(ArithCoderTest, EmptyStreamIsTwoZeroBytes) {
  Encoder e;
  FinishEncode(&e.coder);
  EXPECT_EQ(FlushBits(&e.bits), 2u);
  EXPECT_EQ(e.area[0], 0);
  EXPECT_EQ(e.area[1], 0);
}

TEST(ArithCoderTest, OneDigitsWhileAZeroIsPendingOnlyRaisePending) {
  Encoder e;
  e.coder.low = 0xC000;
  e.coder.range = 40000;
  e.coder.pending = 1;
  EncodeInterval(&e.coder, 0, 1, 4);  // two doublings, both 1 digits
  EXPECT_EQ(e.coder.pending, 3u);
  EXPECT_EQ(e.BitsWritten(), 0u);
  EXPECT_EQ(e.coder.low, 0u);
  EXPECT_EQ(e.coder.range, 40000u);
}

TEST(ArithCoderTest, CarryTurnsPendingZeroOneOneOneIntoOneZeroZeroZero) {
  Encoder e;
  e.coder.low = 60000;
  e.coder.range = 40000;
  e.coder.pending = 4;  // "0111" not yet final
  EncodeInterval(&e.coder, 1, 2, 2);
  EXPECT_EQ(e.BitsWritten(), 4u);
  EXPECT_EQ(e.coder.pending, 1u);  // the new 0 digit
  FinishEncode(&e.coder);
  EXPECT_EQ(FlushBits(&e.bits), 3u);
  // carry "1000", the pending 0, then L = 28928 in 16 bits
  EXPECT_EQ(BitString(e.area, 21),
            "1000"
            "0"
            "0111000100000000");
}

TEST(ArithCoderTest, FinishedStreamHasSixteenBitsMoreThanItsDoublings) {
  Encoder e;
  EncodeInterval(&e.coder, 3, 4, 256);  // 8 doublings
  EncodeInterval(&e.coder, 0, 1, 2);    // 1 doubling
  EXPECT_EQ(e.BitsWritten() + e.coder.pending, 9u);
  FinishEncode(&e.coder);
  EXPECT_EQ(e.BitsWritten(), 25u);
}

TEST(ArithCoderTest, DecoderFollowsTheEncoder) {
  const uint32_t intervals[][3] = {{3, 4, 256},       {0, 1, 2},       {5, 900, 32256}, {1, 2, 3},
                                   {0, 32255, 32256}, {255, 256, 257}, {7, 8, 9}};
  Encoder e;
  for (const auto& i : intervals) EncodeInterval(&e.coder, i[0], i[1], i[2]);
  FinishEncode(&e.coder);
  uint32_t length = FlushBits(&e.bits);
  TRBitBuffer bits;
  InitBitBuffer(&bits, e.area.data(), length);
  LoadFirstByte(&bits);
  TRArithCoder coder;
  InitArithCoder(&coder, &bits);
  StartDecode(&coder);
  for (const auto& i : intervals) {
    uint32_t target = DecodeTarget(&coder, i[2]);
    EXPECT_GE(target, i[0]);
    EXPECT_LT(target, i[1]);
    DecodeInterval(&coder, i[0], i[1], i[2]);
  }
  EXPECT_LE(BitsTaken(&bits), length * 8);
}

// Interval ends are floor(range * count / total), computed with reciprocals.
// The error of a reciprocal grows with the dividend, so the largest
// dividends with the largest remainders are the hardest cases; they hold up
// to 2^31 - 1, above the largest product 65536 * 32256.
TEST(ArithCoderTest, ReciprocalsDivideEveryProductExactly) {
  TRArithCoder coder;
  InitArithCoder(&coder, nullptr);
  const uint32_t largest = kCoderHalf * kModelTotalLimit;
  for (uint32_t total = 1; total <= kFrequencyCeiling; ++total) {
    const Divisor divisor = DivisorOf(&coder, total);
    for (uint32_t range : {kCoderQuarter + 1, 50001u, kCoderHalf - 1, kCoderHalf}) {
      for (uint32_t count : {0u, 1u, total / 3, total - 1, total}) {
        ASSERT_EQ(Scale(range, count, divisor), range * count / total) << range << " " << count;
      }
    }
    const uint32_t top = largest - largest % total;  // remainder 0
    const uint32_t last = std::min(top + total - 1, largest);
    for (uint32_t a : {top - 1, top, last, 0x7FFFFFFFu}) {
      ASSERT_EQ(Scale(a, 1, divisor), a / total) << a << " / " << total;
    }
  }
}

}  // namespace
}  // namespace codec
