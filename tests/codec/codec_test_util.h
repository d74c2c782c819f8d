// Helpers shared by the codec tests: hex parsing and one-call wrappers.
#ifndef TESTS_CODEC_CODEC_TEST_UTIL_H_
#define TESTS_CODEC_CODEC_TEST_UTIL_H_

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codec/compress.h"
#include "codec/decompress.h"

namespace codec {

using Bytes = std::vector<uint8_t>;

// "FF 69 0B" -> {0xFF, 0x69, 0x0B}
inline Bytes FromHex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

inline Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The 64-bit FNV-1a hash of the `size` bytes at `data`: a short fingerprint
// of a recorded block or code stream.
inline uint64_t Fnv1a(const uint8_t* data, size_t size) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001B3ull;
  return hash;
}

inline uint64_t Fnv1a(const Bytes& bytes) { return Fnv1a(bytes.data(), bytes.size()); }

// `size` bytes of noise from the raw output of std::mt19937 with `seed`,
// the same on every platform.
inline Bytes RandomBytes(uint32_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Compresses `input`; fails the test when Compress fails.
inline Bytes CompressBytes(const Bytes& input) {
  TRCompress compressor;
  std::unique_ptr<uint8_t[]> block;
  uint32_t length = 0;
  if (!compressor.Compress(input.data(), static_cast<uint32_t>(input.size()), &block, &length)) {
    ADD_FAILURE() << "Compress failed";
    return {};
  }
  return Bytes(block.get(), block.get() + length);
}

// Decompresses `block` with `decompressor`; false when Decompress refuses.
inline bool DecompressBytes(TRDecompress* decompressor, const Bytes& block, Bytes* output) {
  std::unique_ptr<uint8_t[]> data;
  uint32_t length = 0;
  bool ok =
      decompressor->Decompress(block.data(), static_cast<uint32_t>(block.size()), &data, &length);
  output->assign(data.get(), data.get() + length);
  return ok;
}

}  // namespace codec

#endif  // TESTS_CODEC_CODEC_TEST_UTIL_H_
