// PE headers for tests: DOS header with e_lfanew, PE signature, COFF header
// with the optional header's size, optional header with its magic, the
// number of data directories and the security directory (entry 4).
#include "archive/pe_headers.h"

#include <cstring>

namespace archive {
namespace {

bool IsPlus(uint16_t magic) { return magic == 0x20B; }

size_t SecurityDirectoryAt(uint16_t magic) {
  return kOptionalHeaderAt + (IsPlus(magic) ? 112 : 96) + 4 * 8;
}

}  // namespace

void PutLe16(std::vector<uint8_t>* bytes, size_t at, uint16_t value) {
  (*bytes)[at] = static_cast<uint8_t>(value);
  (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> PeHeaders(uint16_t magic, uint32_t offset, uint32_t size) {
  std::vector<uint8_t> bytes(kPeHeadersSize, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  PutLe32(&bytes, 0x3C, kPeSignatureAt);
  std::memcpy(&bytes[kPeSignatureAt], "PE\0\0", 4);
  PutLe16(&bytes, kPeSignatureAt + 4 + 16, IsPlus(magic) ? 240 : 224);  // SizeOfOptionalHeader
  PutLe16(&bytes, kOptionalHeaderAt, magic);
  PutLe32(&bytes, kOptionalHeaderAt + (IsPlus(magic) ? 108 : 92), 16);  // NumberOfRvaAndSizes
  SetSecurityDirectory(&bytes, magic, offset, size);
  return bytes;
}

void SetSecurityDirectory(std::vector<uint8_t>* image, uint16_t magic, uint32_t offset,
                          uint32_t size) {
  PutLe32(image, SecurityDirectoryAt(magic), offset);
  PutLe32(image, SecurityDirectoryAt(magic) + 4, size);
}

}  // namespace archive
