// The block compressor: turns one block of bytes into a compressed block
// (block_format.h) with predictive matching and order-1 context modelling
// over the arithmetic coder (block_models.h).
//
// Each call is complete in itself: no statistics survive from one block to
// the next, so an object can compress any number of blocks, one at a time.
// The storage of the models and the hash table is kept between calls (about
// half a megabyte) and freed with the object or after a failure.
#ifndef CODEC_COMPRESS_H_
#define CODEC_COMPRESS_H_

#include <cstdint>
#include <memory>

#include "codec/block_models.h"

namespace codec {

class TRCompress {
 public:
  TRCompress() = default;
  ~TRCompress();
  TRCompress(const TRCompress&) = delete;
  TRCompress& operator=(const TRCompress&) = delete;

  // Compresses the `length` bytes at `input` (null only when length is 0).
  // On success stores the new block in *block (the caller owns it) and its
  // length in *block_length and returns true. Returns false, with *block
  // empty and *block_length 0, when memory runs out or the block would not
  // fit a 32-bit length.
  bool Compress(const uint8_t* input, uint32_t length, std::unique_ptr<uint8_t[]>* block,
                uint32_t* block_length);

 private:
  // Codes the input into the code area. Returns false when memory runs out;
  // otherwise sets *needed to the code's length, which exceeds the area's
  // size when the area was too small (nothing past it is written).
  bool Encode(const uint8_t* input, uint32_t length, uint32_t* needed);
  bool EncodeLiteral(uint32_t context, uint32_t value);
  void EncodeMatchLength(uint32_t length);
  // Frees the code area.
  void ReleaseArea();
  // Frees the code area, the models and the hash table.
  void ReleaseAll();

  uint32_t code_size_ = 0;
  std::unique_ptr<uint8_t[]> code_;
  TRBlockModels models_;
};

}  // namespace codec

#endif  // CODEC_COMPRESS_H_
