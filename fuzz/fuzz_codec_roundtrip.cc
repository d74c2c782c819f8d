// Fuzz target: arbitrary bytes through the compressor and back through the
// decompressor must come back unchanged; anything else aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "codec/compress.h"
#include "codec/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static codec::TRCompress compressor;
  static codec::TRDecompress decompressor;
  const uint32_t length = static_cast<uint32_t>(size);
  std::unique_ptr<uint8_t[]> block;
  uint32_t block_length = 0;
  if (!compressor.Compress(data, length, &block, &block_length)) std::abort();
  // Exactly the expected length is allowed, as the container passes it.
  decompressor.SetMaxOutputLength(length);
  std::unique_ptr<uint8_t[]> output;
  uint32_t output_length = 0;
  if (!decompressor.Decompress(block.get(), block_length, &output, &output_length) ||
      output_length != length || (size > 0 && std::memcmp(output.get(), data, size) != 0)) {
    std::abort();
  }
  return 0;
}
