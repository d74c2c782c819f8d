// Little-endian words: exact bytes both ways, at any alignment.
#include "common/little_endian.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(LittleEndianTest, WordsAndBytesBothWays) {
  const struct {
    uint32_t value;
    uint8_t bytes[4];
  } cases[] = {
      {0x00000000u, {0x00, 0x00, 0x00, 0x00}}, {0x69ABCD69u, {0x69, 0xCD, 0xAB, 0x69}},
      {0xFF1969FFu, {0xFF, 0x69, 0x19, 0xFF}}, {0x00000301u, {0x01, 0x03, 0x00, 0x00}},
      {0xFFFFFFFEu, {0xFE, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    // One byte in front, so the word is not aligned.
    uint8_t buffer[5] = {0xAA, 0, 0, 0, 0};
    StoreLe32(c.value, buffer + 1);
    EXPECT_EQ(buffer[0], 0xAA);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[1 + i], c.bytes[i]) << std::hex << c.value;
    EXPECT_EQ(LoadLe32(c.bytes), c.value);
    EXPECT_EQ(LoadLe32(buffer + 1), c.value);
  }
}

}  // namespace
}  // namespace common
