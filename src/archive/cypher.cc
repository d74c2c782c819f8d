// KeyFromText and TRCypher.
#include "archive/cypher.h"

namespace archive {

CypherKey KeyFromText(const std::string& text) {
  CypherKey w{};
  for (char byte : text) {
    // Each byte enters as a sign-extended value; every word passes its top
    // seven bits (sign-extended) on to the next, and the bits leaving w3
    // fold back into w0.
    int32_t carry = static_cast<int8_t>(byte);
    uint32_t top = 0;
    for (uint32_t& word : w) {
      top = word & 0xFE000000u;
      word = (word << 7) ^ static_cast<uint32_t>(carry);
      carry = static_cast<int32_t>(top) >> 25;
    }
    w[0] ^= static_cast<uint32_t>(static_cast<int32_t>(top) >> 19);
  }
  return w;
}

bool IsZeroKey(const CypherKey& key) { return (key[0] | key[1] | key[2] | key[3]) == 0; }

bool TRCypher::Apply(uint8_t* buffer, uint32_t length, const CypherKey& key) {
  if (IsZeroKey(key)) return true;
  if (version_ != kVersion) return false;
  uint32_t s = key[0] ^ key[1] ^ key[2] ^ key[3];
  s ^= s >> 16;
  const uint32_t seed = s & 0xFFFF;
  for (uint32_t i = 0; i < length; ++i) {
    int32_t t = static_cast<int16_t>(static_cast<uint16_t>(seed + i));
    int32_t x = 171 * (t % 177) - 2 * (t / 177);
    uint32_t v = static_cast<uint32_t>(32767 * x) & 0xFFFF;
    buffer[i] ^= static_cast<uint8_t>((v & 0xFF) ^ (v >> 8));
  }
  return true;
}

}  // namespace archive
