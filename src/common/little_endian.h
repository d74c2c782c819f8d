// Little-endian 32-bit words, as every on-disk structure of the program
// stores its integers (the container, the package directory, the compressed
// block header, the tag record): byte 0 is the lowest. Byte by byte, so the
// result is the same on any host and at any alignment.
#ifndef COMMON_LITTLE_ENDIAN_H_
#define COMMON_LITTLE_ENDIAN_H_

#include <cstdint>

namespace common {

// The word stored in the 4 bytes at `in`.
inline uint32_t LoadLe32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
         static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// Writes `value` to the 4 bytes at `out`.
inline void StoreLe32(uint32_t value, uint8_t* out) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
  out[3] = static_cast<uint8_t>(value >> 24);
}

}  // namespace common

#endif  // COMMON_LITTLE_ENDIAN_H_
