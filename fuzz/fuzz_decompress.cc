// Fuzz target: arbitrary bytes as a block for the decompressor. It must end
// cleanly, stay inside its buffers, and on success return exactly the length
// the header states (or the input itself for a block without the magic).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "codec/block_format.h"
#include "codec/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One object for the whole run, as the container keeps one.
  static codec::TRDecompress decompressor;
  // The container passes the length it expects; 64 KiB (twice a package
  // block) keeps each run quick.
  decompressor.SetMaxOutputLength(1 << 16);
  const uint32_t length = static_cast<uint32_t>(size);
  std::unique_ptr<uint8_t[]> output;
  uint32_t output_length = 0;
  if (!decompressor.Decompress(data, length, &output, &output_length)) {
    if (output != nullptr || output_length != 0) std::abort();
    return 0;
  }
  if (!codec::IsCompressedBlock(data, length)) {
    if (output_length != length || (size > 0 && std::memcmp(output.get(), data, size) != 0)) {
      std::abort();
    }
  } else if (output_length != codec::DecodeBlockHeader(data).uncompressed_length) {
    std::abort();
  }
  return 0;
}
