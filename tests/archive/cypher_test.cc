// KeyFromText and TRCypher: exact example values and the keystream's
// properties (self-inverse, 16-bit seed, period 65,536).
#include "archive/cypher.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace archive {
namespace {

std::vector<uint8_t> RandomBytes(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(length);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

TEST(KeyFromTextTest, ExactValues) {
  struct Case {
    std::string text;
    CypherKey key;
  } cases[] = {
      {"", {0, 0, 0, 0}},
      {"A", {0x41, 0, 0, 0}},
      {"lanterns", {0x4CBCB773u, 0x00C678F7u, 0x0000007Fu, 0xFFFFFFFFu}},
      // A byte of 0x80 or above XORs a negative value into w0.
      {"\x80", {0xFFFFFF80u, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KeyFromText(c.text), c.key);
  }
}

TEST(KeyFromTextTest, SecondWordFillsAtTheFifthCharacter) {
  EXPECT_EQ(KeyFromText("abcd")[1], 0u);
  EXPECT_NE(KeyFromText("abcde")[1], 0u);
}

TEST(TRCypherTest, ApplyTwiceRestores) {
  TRCypher cypher;
  EXPECT_EQ(cypher.Version(), 1u);
  std::vector<uint8_t> original = RandomBytes(1000, 1);
  std::vector<uint8_t> data = original;
  CypherKey key = KeyFromText("lanterns");
  ASSERT_TRUE(cypher.Apply(data.data(), 1000, key));
  EXPECT_NE(data, original);
  ASSERT_TRUE(cypher.Apply(data.data(), 1000, key));
  EXPECT_EQ(data, original);
}

TEST(TRCypherTest, ZeroKeyChangesNothing) {
  TRCypher cypher;
  std::vector<uint8_t> original = RandomBytes(100, 2);
  std::vector<uint8_t> data = original;
  EXPECT_TRUE(cypher.Apply(data.data(), 100, CypherKey{}));
  EXPECT_TRUE(cypher.Apply(data.data(), 100, KeyFromText("")));
  EXPECT_EQ(data, original);
}

TEST(TRCypherTest, KeystreamOfSeedZeroStartsAsComputedByHand) {
  // Seed 0 (k0 = k1, the rest 0): position 0 gives t 0, x 0, v 0: byte kept;
  // position 1: x = 171, v = 32767 * 171 mod 65536 = 0x7F55, XOR 0x7F ^ 0x55.
  // Position 177: x = 171 * 0 - 2 * 1 = -2, v = -65534 mod 65536 = 2.
  TRCypher cypher;
  std::vector<uint8_t> data(200, 0);
  ASSERT_TRUE(cypher.Apply(data.data(), 200, CypherKey{5, 5, 0, 0}));
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[1], 0x7F ^ 0x55);
  EXPECT_EQ(data[177], 2);
}

TEST(TRCypherTest, KeysWithTheSameSeedScrambleAlike) {
  // Seeds: s = k0^k1^k2^k3, then s ^ (s >> 16), low 16 bits.
  TRCypher cypher;
  std::vector<uint8_t> a(300, 0x5A), b(300, 0x5A);
  ASSERT_TRUE(cypher.Apply(a.data(), 300, CypherKey{0x00011234u, 0, 0, 0}));
  ASSERT_TRUE(cypher.Apply(b.data(), 300, CypherKey{0xABCD0000u, 0x0000B9F8u, 0, 0}));
  EXPECT_EQ(a, b);
}

TEST(TRCypherTest, KeystreamRepeatsEvery65536Bytes) {
  TRCypher cypher;
  std::vector<uint8_t> data(65536 + 500, 0);
  ASSERT_TRUE(cypher.Apply(data.data(), static_cast<uint32_t>(data.size()), KeyFromText("x")));
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 500, data.begin() + 65536));
}

}  // namespace
}  // namespace archive
