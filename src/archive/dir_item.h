// TRDexPacDirItem: one member of a package directory, 532 bytes on disk, the
// same layout in the directory record (id 1) as in memory. Encode and Decode
// are the one definition of those bytes; decoding then encoding gives back
// the same bytes, including whatever follows the NUL of a name.
#ifndef ARCHIVE_DIR_ITEM_H_
#define ARCHIVE_DIR_ITEM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace archive {

constexpr uint32_t kDirItemSignature = 0xFFFF1234u;
// Longest name or target folder an item can hold (256 bytes with the NUL).
constexpr size_t kMaxItemText = 255;

struct TRDexPacDirItem {
  static constexpr size_t kSize = 532;
  static constexpr size_t kTextSize = kMaxItemText + 1;

  uint32_t Signature = kDirItemSignature;
  int32_t FirstRecord = 0;
  uint32_t Size = 0;
  uint32_t DosTime = 0;
  uint32_t ItemFlags = 0;
  std::array<char, kTextSize> Name{};
  std::array<char, kTextSize> TargetDir{};

  // The texts up to their first NUL (all 256 bytes when a damaged item has
  // none).
  std::string NameText() const;
  std::string TargetText() const;
  // Store `text` zero-padded; false, changing nothing, when it is longer than
  // kMaxItemText or holds a NUL.
  bool SetName(const std::string& text);
  bool SetTarget(const std::string& text);

  void Encode(uint8_t* out) const;
  static TRDexPacDirItem Decode(const uint8_t* in);
};

static_assert(TRDexPacDirItem::kSize == 5 * 4 + 2 * TRDexPacDirItem::kTextSize,
              "a directory item is five 32-bit words and two 256-byte texts");

}  // namespace archive

#endif  // ARCHIVE_DIR_ITEM_H_
