// Block compressor and decompressor on sound input: the reference blocks,
// stored blocks, short inputs, runs, match-length boundaries and round trips.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codec/block_format.h"
#include "codec/codec_test_util.h"

namespace codec {
namespace {

struct ReferenceBlock {
  const char* name;
  Bytes input;
  const char* block_hex;
};

std::string SixWords() {
  std::string text;
  for (int i = 0; i < 6; ++i) text += i == 0 ? "abracadabra" : " abracadabra";
  return text + "!";
}

TEST(BlockCodecTest, ReferenceBlocksAreByteExact) {
  const ReferenceBlock cases[] = {
      {"word", FromText("abracadabra"),
       "FF 69 19 FF 0B 00 00 00 61 BA 21 59 D1 A3 E0 1C B4 AA B8 00"},
      {"six words", FromText(SixWords()),
       "FF 69 19 FF 48 00 00 00 61 BA 21 59 D1 A3 E0 1C B4 CF 64 E1 A2 47 5C 80 00"},
      {"A then B", FromText(std::string(100, 'A') + std::string(100, 'B')),
       "FF 69 19 FF C8 00 00 00 41 07 25 04 BF 33 30 00"},
      {"empty", Bytes(), "FF 69 19 FF 00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    Bytes block = CompressBytes(c.input);
    EXPECT_EQ(block, FromHex(c.block_hex)) << c.name;
    TRDecompress decompressor;
    Bytes output;
    ASSERT_TRUE(DecompressBytes(&decompressor, FromHex(c.block_hex), &output)) << c.name;
    EXPECT_EQ(output, c.input) << c.name;
  }
}

TEST(BlockCodecTest, BlockWithoutMagicComesBackUnchanged) {
  const Bytes cases[] = {{},
                         {0xFF},
                         {0xFF, 0x69, 0x19},
                         {0xFF, 0x69, 0x19, 0xFE, 1, 2, 3, 4, 5},
                         FromText("plain text, stored as it is")};
  TRDecompress decompressor;
  for (const Bytes& block : cases) {
    Bytes output;
    ASSERT_TRUE(DecompressBytes(&decompressor, block, &output));
    EXPECT_EQ(output, block);
  }
}

TEST(BlockCodecTest, HeaderHoldsMagicAndLength) {
  Bytes input = FromText("header check");
  Bytes block = CompressBytes(input);
  ASSERT_GE(block.size(), kCompressedBlockHeaderSize);
  EXPECT_TRUE(IsCompressedBlock(block.data(), static_cast<uint32_t>(block.size())));
  CompressedBlockHeader header = DecodeBlockHeader(block.data());
  EXPECT_EQ(header.magic, kCompressedBlockMagic);
  EXPECT_EQ(header.uncompressed_length, input.size());
  uint8_t encoded[8];
  EncodeBlockHeader(header, encoded);
  EXPECT_EQ(Bytes(encoded, encoded + 8), Bytes(block.begin(), block.begin() + 8));
}

// Inputs shorter than three bytes still code three literals, which need more
// code than twice the input.
TEST(BlockCodecTest, ShortInputsRoundTripWithTheirCodeLength) {
  const std::pair<Bytes, size_t> cases[] = {
      {{}, 12}, {{0x41}, 13}, {{0x41, 0x42}, 0}, {{0, 0, 0}, 0}, {{0xFF, 0x69, 0x19, 0xFF}, 0}};
  for (const auto& [input, block_size] : cases) {
    Bytes block = CompressBytes(input);
    if (block_size != 0) {
      EXPECT_EQ(block.size(), block_size);
    }
    TRDecompress decompressor;
    Bytes output;
    ASSERT_TRUE(DecompressBytes(&decompressor, block, &output));
    EXPECT_EQ(output, input);
  }
}

// A run of one byte codes four literals, then one match to the end (coded as
// 256s and a remainder) and one literal from the slack.
TEST(BlockCodecTest, RunsRoundTripAroundMatchLengthBoundaries) {
  const uint32_t lengths[] = {4, 5, 259, 260, 261, 515, 516, 517, 70000};
  for (uint32_t length : lengths) {
    Bytes input(length, 'x');
    Bytes block = CompressBytes(input);
    EXPECT_LT(block.size(), 100u) << length;
    TRDecompress decompressor;
    Bytes output;
    ASSERT_TRUE(DecompressBytes(&decompressor, block, &output)) << length;
    EXPECT_EQ(output, input) << length;
  }
}

// Random data of several kinds and sizes, with one compressor and one
// decompressor reused for every block, as the container uses them; nothing
// of an earlier block may change the next one's code.
TEST(BlockCodecTest, RandomInputsRoundTrip) {
  std::mt19937 random(1969);
  TRCompress compressor;
  TRDecompress decompressor;
  for (int round = 0; round < 60; ++round) {
    uint32_t size = round < 20 ? round : random() % 70000;
    int kind = round % 4;
    Bytes input(size);
    for (uint32_t i = 0; i < size; ++i) {
      switch (kind) {
        case 0:
          input[i] = static_cast<uint8_t>(random());
          break;  // noise
        case 1:
          input[i] = "abc "[random() % 4];
          break;  // small alphabet
        case 2:
          input[i] = i > 40 && random() % 8 ? input[i - 37] : random();
          break;  // repeats
        default:
          input[i] = static_cast<uint8_t>(random() % 3 == 0 ? 0 : i / 300);
          break;
      }
    }
    std::unique_ptr<uint8_t[]> block;
    uint32_t block_length = 0;
    ASSERT_TRUE(compressor.Compress(input.data(), size, &block, &block_length));
    ASSERT_EQ(Bytes(block.get(), block.get() + block_length), CompressBytes(input)) << round;
    std::unique_ptr<uint8_t[]> output;
    uint32_t output_length = 0;
    ASSERT_TRUE(decompressor.Decompress(block.get(), block_length, &output, &output_length));
    ASSERT_EQ(output_length, size) << round;
    EXPECT_EQ(Bytes(output.get(), output.get() + size), input) << round;
    if (kind == 0 && size > 1000) {
      EXPECT_LT(block_length, size * 5 / 4) << round;
    }
  }
}

}  // namespace
}  // namespace codec
