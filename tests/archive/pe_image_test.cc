// Finding the certificate table of a signed program: PE32 and PE32+ headers
// built byte by byte, and the damaged or foreign headers that must give no
// table.
#include "archive/pe_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "archive/pe_headers.h"

namespace archive {
namespace {

// The headers say the table takes bytes 50000 to 51599. A file size of 51600 puts its end at the
// end of the file, for both the PE32 and PE32+ layouts.
TEST(PeImage, FindsTheTableThatEndsTheFile) {
  for (uint16_t magic : {uint16_t{0x10B}, uint16_t{0x20B}}) {
    SCOPED_TRACE(magic);
    std::vector<uint8_t> head = PeHeaders(magic, 50000, 1600);
    CertificateTable table;
    ASSERT_TRUE(FindCertificateTable(head.data(), head.size(), 51600, &table));
    EXPECT_EQ(table.offset, 50000u);
    EXPECT_EQ(table.size, 1600u);
  }
}

TEST(PeImage, AnythingElseHasNoTable) {
  const std::vector<uint8_t> good = PeHeaders(0x10B, 50000, 1600);
  // Copies the good headers and overwrites four bytes at `at`, little-endian.
  auto changed = [&good](size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = good;
    PutLe32(&bytes, at, value);
    return bytes;
  };
  // Each case breaks one thing in otherwise good headers. One table ends at 51600 in a 60000-byte
  // file, another runs past the end of a 51000-byte file. 0xFFFFFF00 plus 0x200 wraps to 0x100 in
  // 32 bits, which is the file size given. Offset 92 of a PE32 optional header holds the directory
  // count, and a count of 4 leaves out the security directory, entry 4.
  struct Case {
    const char* what;
    std::vector<uint8_t> head;
    uint32_t file_size;
  } cases[] = {
      {"unsigned", PeHeaders(0x10B, 0, 0), 51600},
      {"table not at the end", good, 60000},
      {"table past the end", good, 51000},
      {"table inside the headers", PeHeaders(0x10B, 16, 51584), 51600},
      {"size wraps", PeHeaders(0x10B, 0xFFFFFF00u, 0x200), 0x100},
      {"unknown optional header", PeHeaders(0x107, 50000, 1600), 51600},
      {"truncated headers", std::vector<uint8_t>(good.begin(), good.begin() + 200), 51600},
      {"empty", {}, 0},
      {"no MZ", changed(0, 0x905A58), 51600},
      {"e_lfanew far away", changed(0x3C, 0xFFFFFFF0u), 51600},
      {"no PE signature", changed(kPeSignatureAt, 0x00004551), 51600},
      {"four directories only", changed(kOptionalHeaderAt + 92, 4), 51600},
      {"optional header too short", changed(kPeSignatureAt + 4 + 16, 100), 51600},
  };
  for (const Case& c : cases) {
    CertificateTable table;
    // Each damaged or foreign header must give no table.
    EXPECT_FALSE(FindCertificateTable(c.head.data(), c.head.size(), c.file_size, &table)) << c.what;
  }
}

}  // namespace
}  // namespace archive
