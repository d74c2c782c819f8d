// Block decompressor on damaged and hostile blocks: every refusal is a clean
// false with nothing returned, and nothing is read or written out of bounds
// (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <random>

#include "codec/block_format.h"
#include "codec/codec_test_util.h"

namespace codec {
namespace {

// Expects Decompress to refuse `block` and return nothing.
void ExpectRefused(TRDecompress* decompressor, const Bytes& block, const char* what) {
  std::unique_ptr<uint8_t[]> output(new uint8_t[1]);
  uint32_t length = 99;
  EXPECT_FALSE(
      decompressor->Decompress(block.data(), static_cast<uint32_t>(block.size()), &output, &length))
      << what;
  EXPECT_EQ(output, nullptr) << what;
  EXPECT_EQ(length, 0u) << what;
}

TEST(BlockHostileTest, RefusesDamagedBlocks) {
  Bytes noise_block = CompressBytes(RandomBytes(20000, 1));
  Bytes truncated(noise_block.begin(), noise_block.begin() + noise_block.size() / 2);
  Bytes huge = FromHex("FF 69 19 FF 00 00 00 04 00 00 00 00");  // 64 MiB from 4 code bytes
  Bytes over = FromHex("FF 69 19 FF 01 00 00 04");              // 64 MiB + 1
  const std::pair<Bytes, const char*> cases[] = {
      {FromHex("FF 69 19 FF"), "magic only"}, {FromHex("FF 69 19 FF 00 00 00"), "header cut short"},
      {truncated, "code cut in half"},        {huge, "huge length, tiny code"},
      {over, "length over the maximum"},
  };
  TRDecompress decompressor;
  for (const auto& [block, what] : cases) ExpectRefused(&decompressor, block, what);
  Bytes output;
  EXPECT_TRUE(DecompressBytes(&decompressor, noise_block, &output)) << "still usable";
}

TEST(BlockHostileTest, MaximumLengthIsExactAndClamped) {
  Bytes input = RandomBytes(3000, 2);
  Bytes block = CompressBytes(input);
  TRDecompress decompressor;
  EXPECT_EQ(decompressor.MaxOutputLength(), TRDecompress::kDefaultMaxOutputLength);
  decompressor.SetMaxOutputLength(2999);
  ExpectRefused(&decompressor, block, "one byte over");
  decompressor.SetMaxOutputLength(3000);
  Bytes output;
  EXPECT_TRUE(DecompressBytes(&decompressor, block, &output));
  EXPECT_EQ(output, input);
  decompressor.SetMaxOutputLength(0xFFFFFFFFu);
  EXPECT_EQ(decompressor.MaxOutputLength(), TRDecompress::kMaxOutputLengthLimit);
}

// Flipped bits, overwritten bytes and changed lengths anywhere in sound
// blocks: each call ends, and a success returns exactly the stated length.
TEST(BlockHostileTest, MutatedBlocksNeverBreakBounds) {
  std::mt19937 random(42);
  const Bytes sources[] = {Bytes(5000, 'z'), RandomBytes(4000, 3),
                           FromText("abracadabra abracadabra abracadabra abracadabra")};
  TRDecompress decompressor;
  decompressor.SetMaxOutputLength(1 << 20);
  int refused = 0;
  for (const Bytes& source : sources) {
    const Bytes block = CompressBytes(source);
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = block;
      size_t at = 4 + random() % (damaged.size() - 4);
      if (round % 3 == 0) {
        damaged[at] ^= static_cast<uint8_t>(1u << (random() % 8));
      } else if (round % 3 == 1) {
        damaged[at] = static_cast<uint8_t>(random());
      } else {
        damaged[4 + random() % 4] = static_cast<uint8_t>(random());
      }
      std::unique_ptr<uint8_t[]> output;
      uint32_t length = 0;
      if (decompressor.Decompress(damaged.data(), static_cast<uint32_t>(damaged.size()), &output,
                                  &length)) {
        EXPECT_EQ(length, DecodeBlockHeader(damaged.data()).uncompressed_length);
      } else {
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace codec
