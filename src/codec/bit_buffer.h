// Bit-level access to a byte area, most significant bit of each byte first.
//
// One TRBitBuffer serves one stream, either written by the arithmetic encoder
// or read by the decoder. The caller owns the byte area. Writing never stores
// past the area's size: bytes beyond it are counted but dropped, so the
// caller can see from FlushBits that the area was too small and retry with a
// larger one. Reading past the end yields zero bytes, as the decoder may ask
// for one byte beyond the code; the position keeps counting so that a reader
// can tell a code that was read far past its end.
#ifndef CODEC_BIT_BUFFER_H_
#define CODEC_BIT_BUFFER_H_

#include <cstdint>

namespace codec {

struct TRBitBuffer {
  uint8_t* start = nullptr;  // the byte area (not owned)
  uint32_t size = 0;         // bytes in the area
  uint32_t position = 0;     // bytes written, or bytes loaded when reading
  uint32_t accumulator = 0;  // low 8 bits: the byte being built or consumed
  uint32_t count = 8;        // writing: free bit places; reading: bits left
};

// Prepares `bits` to write or read the `size` bytes at `area`.
inline void InitBitBuffer(TRBitBuffer* bits, uint8_t* area, uint32_t size) {
  bits->start = area;
  bits->size = size;
  bits->position = 0;
  bits->accumulator = 0;
  bits->count = 8;
}

// Writing: stores the accumulator's low byte and starts a new one.
inline void StoreByte(TRBitBuffer* bits) {
  if (bits->position < bits->size) {
    bits->start[bits->position] = static_cast<uint8_t>(bits->accumulator);
  }
  bits->position += bits->position != UINT32_MAX;  // saturates, never wraps
  bits->count = 8;
  bits->accumulator = 0;
}

// Appends one bit (0 or 1).
inline void PutBit(TRBitBuffer* bits, uint32_t bit) {
  bits->accumulator = 2 * bits->accumulator + bit;
  if (--bits->count == 0) StoreByte(bits);
}

// Pads the last byte with zero bits and returns the number of bytes the
// stream needs, which exceeds the area's size when bytes were dropped.
inline uint32_t FlushBits(TRBitBuffer* bits) {
  if (bits->count < 8) {
    bits->accumulator <<= bits->count;
    StoreByte(bits);
  }
  return bits->position;
}

// Reading: the next byte of the area, or 0 past its end.
inline uint32_t NextByte(TRBitBuffer* bits) {
  uint32_t value = bits->position < bits->size ? bits->start[bits->position] : 0;
  bits->position += bits->position != UINT32_MAX;
  return value;
}

// Reading: loads the first byte; called once before decoding starts.
inline void LoadFirstByte(TRBitBuffer* bits) { bits->accumulator = NextByte(bits); }

// Reading: takes the next bit.
inline uint32_t GetBit(TRBitBuffer* bits) {
  uint32_t bit = (bits->accumulator >> 7) & 1;
  bits->accumulator <<= 1;
  if (--bits->count == 0) {
    bits->accumulator = NextByte(bits);
    bits->count = 8;
  }
  return bit;
}

}  // namespace codec

#endif  // CODEC_BIT_BUFFER_H_
