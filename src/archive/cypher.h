// Record scrambling. KeyFromText turns a text into a 128-bit key; TRCypher
// XORs a buffer with a keystream that depends on the key only through a
// 16-bit seed and on the byte position (restarting at 0 on every call), so
// the same call scrambles and unscrambles. An all-zero key means no key.
// This hides bytes from a casual look; it protects nothing.
#ifndef ARCHIVE_CYPHER_H_
#define ARCHIVE_CYPHER_H_

#include <array>
#include <cstdint>
#include <string>

namespace archive {

// Four 32-bit words k0..k3; stored in this order, little-endian.
using CypherKey = std::array<uint32_t, 4>;

// The key of `text`; the all-zero key for an empty text.
CypherKey KeyFromText(const std::string& text);

bool IsZeroKey(const CypherKey& key);

class TRCypher {
 public:
  static constexpr uint32_t kVersion = 1;

  TRCypher() = default;

  // XORs `length` bytes of `buffer` with the keystream of `key`. True also
  // for the all-zero key (nothing is changed); false, changing nothing, when
  // the object's version is not kVersion.
  bool Apply(uint8_t* buffer, uint32_t length, const CypherKey& key);
  uint32_t Version() const { return version_; }

 private:
  uint32_t version_ = kVersion;
};

}  // namespace archive

#endif  // ARCHIVE_CYPHER_H_
