// Finding the certificate table of a signed program: PE32 and PE32+ headers
// built byte by byte, and the damaged or foreign headers that must give no
// table.
#include "archive/pe_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace archive {
namespace {

void Put16(std::vector<uint8_t>* bytes, size_t at, uint16_t value) {
  (*bytes)[at] = static_cast<uint8_t>(value);
  (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 1,024-byte header block of a PE image with e_lfanew 0x80 whose security
// directory says `offset` and `size`.
std::vector<uint8_t> Headers(uint16_t magic, uint32_t offset, uint32_t size) {
  std::vector<uint8_t> bytes(1024, 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put32(&bytes, 0x3C, 0x80);
  std::memcpy(&bytes[0x80], "PE\0\0", 4);
  const size_t optional = 0x80 + 4 + 20;
  const bool plus = magic == 0x20B;
  Put16(&bytes, 0x80 + 4 + 16, plus ? 240 : 224);  // SizeOfOptionalHeader
  Put16(&bytes, optional, magic);
  Put32(&bytes, optional + (plus ? 108 : 92), 16);  // NumberOfRvaAndSizes
  const size_t security = optional + (plus ? 112 : 96) + 4 * 8;
  Put32(&bytes, security, offset);
  Put32(&bytes, security + 4, size);
  return bytes;
}

TEST(PeImage, FindsTheTableThatEndsTheFile) {
  for (uint16_t magic : {uint16_t{0x10B}, uint16_t{0x20B}}) {
    SCOPED_TRACE(magic);
    std::vector<uint8_t> head = Headers(magic, 50000, 1600);
    CertificateTable table;
    ASSERT_TRUE(FindCertificateTable(head.data(), head.size(), 51600, &table));
    EXPECT_EQ(table.offset, 50000u);
    EXPECT_EQ(table.size, 1600u);
  }
}

TEST(PeImage, AnythingElseHasNoTable) {
  const std::vector<uint8_t> good = Headers(0x10B, 50000, 1600);
  auto changed = [&good](size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = good;
    Put32(&bytes, at, value);
    return bytes;
  };
  const size_t optional = 0x80 + 4 + 20;
  struct Case {
    const char* what;
    std::vector<uint8_t> head;
    uint32_t file_size;
  } cases[] = {
      {"unsigned", Headers(0x10B, 0, 0), 51600},
      {"table not at the end", good, 60000},
      {"table past the end", good, 51000},
      {"table inside the headers", Headers(0x10B, 16, 51584), 51600},
      {"size wraps", Headers(0x10B, 0xFFFFFF00u, 0x200), 0x100},
      {"unknown optional header", Headers(0x107, 50000, 1600), 51600},
      {"truncated headers", std::vector<uint8_t>(good.begin(), good.begin() + 200), 51600},
      {"empty", {}, 0},
      {"no MZ", changed(0, 0x905A58), 51600},
      {"e_lfanew far away", changed(0x3C, 0xFFFFFFF0u), 51600},
      {"no PE signature", changed(0x80, 0x00004551), 51600},
      {"four directories only", changed(optional + 92, 4), 51600},
      {"optional header too short", changed(0x80 + 4 + 16, 100), 51600},
  };
  for (const Case& c : cases) {
    CertificateTable table;
    EXPECT_FALSE(FindCertificateTable(c.head.data(), c.head.size(), c.file_size, &table)) << c.what;
  }
}

}  // namespace
}  // namespace archive
