// Bit-level access to a byte area, most significant bit of each byte first.
//
// One TRBitBuffer serves one stream, either written by the arithmetic encoder
// or read by the decoder; the caller owns the byte area. Bits move in groups
// of up to 32 (writing) or 16 (reading) through a 64-bit accumulator, which
// gives the same bytes as taking them one at a time; the reader loads bytes
// ahead of the bits it takes.
//
// Writing never stores past the area's size: bytes beyond it are counted but
// dropped, so the caller can see from FlushBits that the area was too small
// and code again into a larger one. Reading past the end yields zero bits,
// as the decoder may look a little beyond the code; BitsTaken tells a reader
// how far it went, so that a code read far past its end can be refused.
#ifndef CODEC_BIT_BUFFER_H_
#define CODEC_BIT_BUFFER_H_

#include <cstdint>

namespace codec {

struct TRBitBuffer {
  uint8_t* start = nullptr;  // the byte area (not owned)
  uint32_t size = 0;         // bytes in the area
  uint32_t position = 0;     // bytes stored, or bytes loaded when reading
  uint64_t accumulator = 0;  // its low `count` bits are the bits in transit
  uint32_t count = 0;        // bits written but not stored, or loaded but not taken
};

// Prepares `bits` to write or read the `size` bytes at `area`.
inline void InitBitBuffer(TRBitBuffer* bits, uint8_t* area, uint32_t size) {
  bits->start = area;
  bits->size = size;
  bits->position = 0;
  bits->accumulator = 0;
  bits->count = 0;
}

// Writing: stores one byte, or only counts it past the area's end. The
// count saturates instead of wrapping.
inline void StoreByte(TRBitBuffer* bits, uint32_t byte) {
  if (bits->position < bits->size) bits->start[bits->position] = static_cast<uint8_t>(byte);
  bits->position += bits->position != UINT32_MAX;
}

// Writing: appends the low `n` bits of `value` (n <= 32), highest first.
inline void PutBits(TRBitBuffer* bits, uint32_t value, uint32_t n) {
  uint64_t accumulator = bits->accumulator << n | value;
  uint32_t count = bits->count + n;
  while (count >= 8) {
    count -= 8;
    StoreByte(bits, static_cast<uint32_t>(accumulator >> count));
  }
  bits->accumulator = accumulator;
  bits->count = count;
}

// Writing: appends `n` copies of `bit` (0 or 1).
inline void PutRepeatedBits(TRBitBuffer* bits, uint32_t bit, uint32_t n) {
  const uint32_t pattern = 0u - bit;
  for (; n >= 32; n -= 32) PutBits(bits, pattern, 32);
  if (n > 0) PutBits(bits, pattern >> (32 - n), n);
}

// Writing: pads the last byte with zero bits and returns the number of bytes
// the stream needs, which exceeds the area's size when bytes were dropped.
inline uint32_t FlushBits(TRBitBuffer* bits) {
  if (bits->count > 0) PutBits(bits, 0, 8 - bits->count);
  return bits->position;
}

// Writing: the number of bits appended so far.
inline uint64_t BitsPut(const TRBitBuffer* bits) {
  return uint64_t{bits->position} * 8 + bits->count;
}

// Reading: loads the first byte; called once before decoding starts.
inline void LoadFirstByte(TRBitBuffer* bits) {
  bits->accumulator = bits->size > 0 ? bits->start[0] : 0;
  bits->position = 1;
  bits->count = 8;
}

// Reading: takes the next `n` bits (0 <= n <= 16), zeros past the end.
// When too few are loaded it loads bytes until more than 56 bits are, so
// that most calls find their bits already there.
inline uint32_t GetBits(TRBitBuffer* bits, uint32_t n) {
  uint64_t accumulator = bits->accumulator;
  uint32_t count = bits->count;
  if (count < n) {
    uint32_t position = bits->position;
    do {
      const uint32_t byte = position < bits->size ? bits->start[position] : 0;
      position += position != UINT32_MAX;
      accumulator = accumulator << 8 | byte;
      count += 8;
    } while (count <= 56);
    bits->position = position;
    bits->accumulator = accumulator;
  }
  count -= n;
  bits->count = count;
  return static_cast<uint32_t>(accumulator >> count) & ((1u << n) - 1);
}

// Reading: the number of bits taken so far.
inline uint64_t BitsTaken(const TRBitBuffer* bits) {
  return uint64_t{bits->position} * 8 - bits->count;
}

}  // namespace codec

#endif  // CODEC_BIT_BUFFER_H_
