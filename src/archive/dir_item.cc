// Encoding and decoding of package directory items.
#include "archive/dir_item.h"

#include <cstring>

#include "archive/dex_format.h"

namespace archive {
namespace {

// Five 32-bit words come first, so the name starts at byte 20 and the target folder at 20 + 256 =
// 276, ending at 532, which is kSize.
constexpr size_t kNameOffset = 20;
constexpr size_t kTargetOffset = kNameOffset + TRDexPacDirItem::kTextSize;

// Stops at the first NUL or at the end of the array, so a field with no NUL gives all 256 bytes
// and never reads past it.
std::string TextOf(const std::array<char, TRDexPacDirItem::kTextSize>& field) {
  size_t length = 0;
  while (length < field.size() && field[length] != '\0') ++length;
  return std::string(field.data(), length);
}

// Both checks come before the fill, so a rejected text leaves the field as it was. The fill also
// clears bytes left after an old NUL, and a text of at most 255 bytes always leaves at least one
// NUL.
bool SetText(const std::string& text, std::array<char, TRDexPacDirItem::kTextSize>* field) {
  if (text.size() > kMaxItemText || text.find('\0') != std::string::npos) return false;
  field->fill('\0');
  std::memcpy(field->data(), text.data(), text.size());
  return true;
}

}  // namespace

std::string TRDexPacDirItem::NameText() const { return TextOf(Name); }
std::string TRDexPacDirItem::TargetText() const { return TextOf(TargetDir); }
bool TRDexPacDirItem::SetName(const std::string& text) { return SetText(text, &Name); }
bool TRDexPacDirItem::SetTarget(const std::string& text) { return SetText(text, &TargetDir); }

// Writes the five words little-endian in the order Decode reads them. It copies both texts whole,
// bytes after the NUL included, so a decoded item encodes back to the same 532 bytes.
void TRDexPacDirItem::Encode(uint8_t* out) const {
  StoreLe32(Signature, out);
  StoreLe32(static_cast<uint32_t>(FirstRecord), out + 4);
  StoreLe32(Size, out + 8);
  StoreLe32(DosTime, out + 12);
  StoreLe32(ItemFlags, out + 16);
  std::memcpy(out + kNameOffset, Name.data(), kTextSize);
  std::memcpy(out + kTargetOffset, TargetDir.data(), kTextSize);
}

TRDexPacDirItem TRDexPacDirItem::Decode(const uint8_t* in) {
  TRDexPacDirItem item;
  item.Signature = LoadLe32(in);
  item.FirstRecord = static_cast<int32_t>(LoadLe32(in + 4));
  item.Size = LoadLe32(in + 8);
  item.DosTime = LoadLe32(in + 12);
  item.ItemFlags = LoadLe32(in + 16);
  std::memcpy(item.Name.data(), in + kNameOffset, kTextSize);
  std::memcpy(item.TargetDir.data(), in + kTargetOffset, kTextSize);
  return item;
}

}  // namespace archive
