// The block decompressor: turns a compressed block (block_format.h) back into
// its bytes and passes any other block through unchanged.
//
// Damaged or hostile blocks are refused rather than trusted: the stated
// length may not pass a maximum (SetMaxOutputLength; the container passes
// the length it expects), a match may not run past the output area, and a
// code that is read more than kCodeOverrunLimit bytes past its end is
// corrupt. A sound block is never read past its code, so none of this
// refuses a block the compressor wrote. Work and memory are
// thus bounded by the maximum length, whatever the input.
//
// As in the compressor, the storage of the models and the hash table is kept
// between calls and freed with the object or after a failure.
#ifndef CODEC_DECOMPRESS_H_
#define CODEC_DECOMPRESS_H_

#include <cstdint>
#include <memory>

#include "codec/block_models.h"

namespace codec {

class TRDecompress {
 public:
  // The default largest uncompressed length accepted: 64 MiB.
  static constexpr uint32_t kDefaultMaxOutputLength = 64u << 20;
  // Bytes past the output area that a match copy may write (CopyMatch).
  static constexpr uint32_t kMatchCopySpill = 7;
  // The largest maximum that can be set: the output area and the bytes a
  // match copy may spill past it must fit 32 bits.
  static constexpr uint32_t kMaxOutputLengthLimit =
      0xFFFFFFFFu - kDecompressorSlack - kMatchCopySpill;
  // Code bytes that may be read past the code's end before it counts as
  // corrupt; the compressor's blocks need none, a writer that trimmed
  // trailing zero bytes would need one or two.
  static constexpr uint32_t kCodeOverrunLimit = 2;

  TRDecompress() = default;
  ~TRDecompress();
  TRDecompress(const TRDecompress&) = delete;
  TRDecompress& operator=(const TRDecompress&) = delete;

  // Sets the largest uncompressed length a block may state (clamped to
  // kMaxOutputLengthLimit). Blocks stating more are refused.
  void SetMaxOutputLength(uint32_t max_length);
  uint32_t MaxOutputLength() const { return max_output_length_; }

  // Restores the `block_length` bytes at `block` (null only when
  // block_length is 0). A block that does not begin with the magic is copied
  // as it is. On success stores the bytes in *output (the caller owns it; it
  // may be longer than needed) and their count in *output_length and returns
  // true. Returns false, with *output empty and *output_length 0, for a
  // header cut short, a stated length over the maximum, a damaged code, or
  // memory running out.
  bool Decompress(const uint8_t* block, uint32_t block_length, std::unique_ptr<uint8_t[]>* output,
                  uint32_t* output_length);

 private:
  // Decodes `length` bytes into the output area; false for a damaged code
  // or when memory runs out.
  bool Decode(uint32_t length);
  bool DecodeLiteral(uint32_t context, uint8_t* value);
  bool CodeOverrun() const;
  // Frees the output area and the copy of the code.
  void ReleaseAreas();
  // Frees the areas, the models and the hash table.
  void ReleaseAll();

  uint32_t max_output_length_ = kDefaultMaxOutputLength;
  uint32_t code_length_ = 0;
  uint32_t area_size_ = 0;
  std::unique_ptr<uint8_t[]> area_;
  std::unique_ptr<uint8_t[]> code_;
  TRBlockModels models_;
};

}  // namespace codec

#endif  // CODEC_DECOMPRESS_H_
