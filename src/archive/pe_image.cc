// The PE header walk of FindCertificateTable: DOS header ("MZ", e_lfanew at
// 0x3C), the "PE\0\0" signature, the COFF file header (20 bytes, the size of
// the optional header at 16), the optional header (magic 0x10B for PE32 with
// its data directories at 96 and their count at 92, 0x20B for PE32+ with 112
// and 108), and data directory 4, the security directory, whose address is a
// file offset. Every read is bounds-checked against the bytes given.
#include "archive/pe_image.h"

#include <algorithm>
#include <vector>

#include "archive/file.h"

namespace archive {
namespace {

constexpr uint32_t kLfanewOffset = 0x3C;
constexpr uint32_t kCoffHeaderSize = 20;
constexpr uint32_t kOptionalHeaderSizeOffset = 16;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;
constexpr uint32_t kDirectoryEntrySize = 8;

// Reads little-endian values at `at`, failing when they do not fit.
class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool U16(uint64_t at, uint16_t* value) const {
    if (at + 2 > size_) return false;
    *value = static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    return true;
  }
  bool U32(uint64_t at, uint32_t* value) const {
    if (at + 4 > size_) return false;
    *value = static_cast<uint32_t>(bytes_[at]) | static_cast<uint32_t>(bytes_[at + 1]) << 8 |
             static_cast<uint32_t>(bytes_[at + 2]) << 16 |
             static_cast<uint32_t>(bytes_[at + 3]) << 24;
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
};

}  // namespace

bool FindCertificateTable(const uint8_t* head, size_t head_size, uint32_t file_size,
                          CertificateTable* table) {
  *table = CertificateTable();
  Reader read(head, head_size);
  uint16_t mz = 0;
  uint32_t lfanew = 0;
  uint32_t signature = 0;
  if (!read.U16(0, &mz) || mz != 0x5A4D || !read.U32(kLfanewOffset, &lfanew) ||
      !read.U32(lfanew, &signature) || signature != 0x00004550) {
    return false;
  }
  const uint64_t coff = uint64_t{lfanew} + 4;
  const uint64_t optional = coff + kCoffHeaderSize;
  uint16_t optional_size = 0;
  uint16_t magic = 0;
  if (!read.U16(coff + kOptionalHeaderSizeOffset, &optional_size) || !read.U16(optional, &magic)) {
    return false;
  }
  uint32_t count_at = 0;
  uint32_t directories_at = 0;
  if (magic == kPe32Magic) {
    count_at = 92;
    directories_at = 96;
  } else if (magic == kPe32PlusMagic) {
    count_at = 108;
    directories_at = 112;
  } else {
    return false;
  }
  const uint32_t entry_at = directories_at + kSecurityDirectory * kDirectoryEntrySize;
  uint32_t count = 0;
  CertificateTable found;
  if (optional_size < entry_at + kDirectoryEntrySize || !read.U32(optional + count_at, &count) ||
      count <= kSecurityDirectory || !read.U32(optional + entry_at, &found.offset) ||
      !read.U32(optional + entry_at + 4, &found.size)) {
    return false;
  }
  // Only a table at the very end of the file, after the headers, counts.
  if (found.size == 0 || found.offset < optional + optional_size ||
      uint64_t{found.offset} + found.size != file_size) {
    return false;
  }
  *table = found;
  return true;
}

bool ReadCertificateTable(TRFile* file, uint32_t file_size, CertificateTable* table) {
  *table = CertificateTable();
  std::vector<uint8_t> head(std::min<uint32_t>(file_size, kPeHeaderProbeSize));
  uint32_t read = 0;
  return file->SeekFromStart(0, nullptr) &&
         file->Read(head.data(), static_cast<uint32_t>(head.size()), &read) &&
         FindCertificateTable(head.data(), read, file_size, table);
}

}  // namespace archive
