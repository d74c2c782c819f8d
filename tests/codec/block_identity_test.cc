// Byte identity of the compressed blocks: a fixed corpus, made here from
// fixed seeds, and the length and FNV-1a digest of every block the codec
// wrote for it when the digests were recorded. Blocks are part of stored
// packages, so any change to how the models are kept or searched must still
// give exactly these bytes, and decode them back.
//
// The generators use only the raw output of std::mt19937, which is the same
// everywhere, never a library distribution, whose results are not.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "codec/codec_test_util.h"

namespace codec {
namespace {

Bytes AllByteValues(uint32_t rounds, uint32_t seed) {
  Bytes bytes;
  for (uint32_t r = 0; r < rounds; ++r) {
    for (uint32_t v = 0; v < 256; ++v) bytes.push_back(static_cast<uint8_t>(v));
  }
  std::mt19937 random(seed);
  if (seed != 0) {
    for (size_t i = bytes.size() - 1; i > 0; --i) std::swap(bytes[i], bytes[random() % (i + 1)]);
  }
  return bytes;
}

// Sentences of words drawn with a skew towards the front of the list, so
// that some contexts fill up and halve while others stay sparse.
Bytes Text(uint32_t size, uint32_t seed) {
  static const char* const kWords[] = {
      "the",     "of",       "and",     "to",      "a",        "in",      "is",       "that",
      "for",     "it",       "as",      "with",    "be",       "on",      "not",      "this",
      "by",      "are",      "or",      "from",    "at",       "which",   "file",     "setup",
      "program", "install",  "folder",  "license", "software", "console", "window",   "registry",
      "copy",    "version",  "update",  "user",    "system",   "shall",   "any",      "under",
      "terms",   "warranty", "without", "rights",  "source",   "code",    "Quixotic", "zephyr"};
  constexpr uint32_t kCount = sizeof kWords / sizeof kWords[0];
  std::mt19937 random(seed);
  std::string text;
  bool sentence_start = true;
  while (text.size() < size) {
    const uint32_t a = random() % kCount;
    const uint32_t b = random() % kCount;
    std::string word = kWords[a < b ? a : b];
    if (sentence_start) word[0] = static_cast<char>(std::toupper(word[0]));
    text += word;
    sentence_start = false;
    const uint32_t mark = random() % 40;
    if (mark == 0) {
      text += ".\n";
      sentence_start = true;
    } else if (mark < 3) {
      text += ". ";
      sentence_start = true;
    } else if (mark == 3) {
      text += ", ";
    } else {
      text += ' ';
    }
  }
  text.resize(size);
  return FromText(text);
}

// Machine-code-like records: a few opcodes, little-endian addresses that
// share their high bytes, pointer tables, zero padding and short strings.
Bytes Binary(uint32_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  static const uint8_t kOpcodes[] = {0x8B, 0x89, 0xE8, 0xFF, 0x83, 0x55, 0x5D, 0xC3, 0x74, 0x75};
  uint32_t address = 0x00401000;
  while (bytes.size() < size) {
    switch (random() % 8) {
      case 0:  // a pointer table
        for (uint32_t n = random() % 24; n > 0; --n) put32(address += 4 * (random() % 16));
        break;
      case 1:  // padding
        bytes.insert(bytes.end(), random() % 64, random() % 4 == 0 ? 0xCC : 0x00);
        break;
      case 2:  // a string
        for (uint32_t n = 4 + random() % 20; n > 0; --n) bytes.push_back('a' + random() % 26);
        bytes.push_back(0);
        break;
      default:  // instructions
        for (uint32_t n = random() % 32; n > 0; --n) {
          bytes.push_back(kOpcodes[random() % 10]);
          if (random() % 2) bytes.push_back(static_cast<uint8_t>(0x40 + random() % 8));
          if (random() % 3 == 0) put32(address + random() % 0x2000);
        }
    }
  }
  bytes.resize(size);
  return bytes;
}

// Long repeats of random chunks of several periods: overlapping copies and
// match lengths across many multiples of 256.
Bytes Repeats(uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes;
  for (uint32_t period : {1u, 2u, 3u, 7u, 64u, 255u, 256u, 257u, 5000u}) {
    Bytes chunk = RandomBytes(period, random());
    const uint32_t copies = 1 + 3000 / period;
    for (uint32_t c = 0; c < copies; ++c) bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    bytes.push_back(static_cast<uint8_t>(random()));
  }
  return bytes;
}

// Pairs of a fixed byte and a value that is mostly one of four, seldom any:
// the fixed byte's context and the four common ones halve many times while
// rare values keep entering and leaving the singletons.
Bytes HalvingStress(uint32_t pairs, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes;
  for (uint32_t i = 0; i < pairs; ++i) {
    bytes.push_back(0);
    const uint32_t r = random();
    bytes.push_back(static_cast<uint8_t>(r % 64 == 0 ? r >> 8 : (r >> 8) % 4 + 1));
  }
  return bytes;
}

struct Recorded {
  const char* name;
  Bytes input;
  uint32_t block_length;
  uint64_t digest;
};

std::vector<Recorded> Corpus() {
  return {
      {"empty", {}, 12, 0x4D1BA7E86C782111ull},
      {"one byte", {0x5A}, 13, 0x5B5C4953E1BFBF98ull},
      {"two bytes", {0x00, 0xFF}, 13, 0x755F0DC449636694ull},
      {"30000 zeros", Bytes(30000, 0x00), 16, 0xB7B90C5FCE07CD70ull},
      {"30000 spaces", Bytes(30000, 0x20), 17, 0x05861BCCC8D87907ull},
      {"all byte values", AllByteValues(1, 0), 298, 0xDE23D510292FE981ull},
      {"all byte values shuffled", AllByteValues(8, 11), 2336, 0x443F19EDC764675Bull},
      {"noise", RandomBytes(30000, 5), 32631, 0x95D0F42953328A72ull},
      {"long noise", RandomBytes(300000, 6), 319022, 0x5E3BD3D532340931ull},
      {"text", Text(30000, 7), 8278, 0xB97AB123B14CB482ull},
      {"long text", Text(250000, 8), 65816, 0x12ED3C8EB432151Cull},
      {"binary", Binary(30000, 9), 18473, 0x05B113502A663898ull},
      {"long binary", Binary(200000, 10), 127145, 0xFF71C8DCE40251B4ull},
      {"repeats", Repeats(12), 6582, 0x1CD20B902FFC3909ull},
      {"halving stress", HalvingStress(150000, 13), 48426, 0x558FFF4AD2180DF9ull},
  };
}

TEST(BlockIdentityTest, BlocksKeepTheirRecordedBytes) {
  TRCompress compressor;  // reused, as a package writer uses it
  TRDecompress decompressor;
  for (const Recorded& c : Corpus()) {
    std::unique_ptr<uint8_t[]> data;
    uint32_t length = 0;
    ASSERT_TRUE(
        compressor.Compress(c.input.data(), static_cast<uint32_t>(c.input.size()), &data, &length))
        << c.name;
    const Bytes block(data.get(), data.get() + length);
    EXPECT_EQ(block.size(), c.block_length) << c.name;
    EXPECT_EQ(Fnv1a(block), c.digest) << c.name;
    Bytes output;
    ASSERT_TRUE(DecompressBytes(&decompressor, block, &output)) << c.name;
    EXPECT_EQ(output, c.input) << c.name;
  }
}

}  // namespace
}  // namespace codec
