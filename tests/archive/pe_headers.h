// Windows executable (PE) headers built byte by byte for tests: just the
// fields a certificate table is found by, in a 1,024-byte block that a test
// puts at the start of a program file.
#ifndef ARCHIVE_PE_HEADERS_H_
#define ARCHIVE_PE_HEADERS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace archive {

// Where PeHeaders puts the PE signature (e_lfanew).
constexpr size_t kPeSignatureAt = 0x80;
// Where the optional header starts in PeHeaders' block.
constexpr size_t kOptionalHeaderAt = kPeSignatureAt + 4 + 20;
// Size of PeHeaders' block.
constexpr size_t kPeHeadersSize = 1024;

void PutLe16(std::vector<uint8_t>* bytes, size_t at, uint16_t value);
void PutLe32(std::vector<uint8_t>* bytes, size_t at, uint32_t value);

// The headers of a PE32 (`magic` 0x10B) or PE32+ (0x20B) image whose
// security directory names a table of `size` bytes at file offset `offset`
// (0, 0: an unsigned image). Any other magic is written as given, with a
// PE32 layout.
std::vector<uint8_t> PeHeaders(uint16_t magic, uint32_t offset, uint32_t size);

// Sets the security directory of the headers at the start of `image`, made
// by PeHeaders with `magic`.
void SetSecurityDirectory(std::vector<uint8_t>* image, uint16_t magic, uint32_t offset,
                          uint32_t size);

}  // namespace archive

#endif  // ARCHIVE_PE_HEADERS_H_
