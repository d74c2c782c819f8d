// Packages inside program files that were signed after the package was
// appended: small program images (PE headers, a package, zero padding and a
// certificate table named by the security directory) built byte by byte.
// The package is found before the table with 0 to 7 padding bytes, read
// whole, and never changed; tables that point elsewhere hide nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/container_image.h"
#include "archive/dex_pac.h"
#include "archive/pe_headers.h"
#include "support/temp_folder.h"

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kPe32 = 0x10B;

Bytes Pattern(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return bytes;
}

// What a signing tool appends: a certificate table (its first word is the
// table's length), never ending in a container's trailer.
Bytes CertificateBytes() {
  Bytes table = Pattern(600, 0x30);
  PutLe32(&table, 0, static_cast<uint32_t>(table.size()));
  return table;
}

class SignedPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    members_ = {{"readme.txt", Pattern(5000, 1)}, {"program.bin", Pattern(70000, 2)}};
    std::string package = folder_.Path("payload.dxp");
    TRDexPac pac(package, "", env_);
    ASSERT_TRUE(pac.OpenUpdate());
    for (const auto& member : members_) {
      std::string source = folder_.WriteFile("source.tmp", member.second);
      ASSERT_TRUE(pac.AddMember(source, member.first, "", 0)) << PacErrorText(pac.Error());
    }
    ASSERT_TRUE(pac.Close());
    package_ = folder_.ReadFile(package);
    ASSERT_FALSE(package_.empty());
  }

  // PE headers and the package, as the build leaves a setup program.
  Bytes Unsigned() const {
    Bytes image = PeHeaders(kPe32, 0, 0);
    image.insert(image.end(), package_.begin(), package_.end());
    return image;
  }

  // Unsigned() with `padding` zero bytes and a certificate table appended,
  // and the security directory naming the table.
  Bytes Signed(uint32_t padding) const {
    Bytes image = Unsigned();
    image.resize(image.size() + padding, 0);
    Bytes table = CertificateBytes();
    SetSecurityDirectory(&image, kPe32, static_cast<uint32_t>(image.size()),
                         static_cast<uint32_t>(table.size()));
    image.insert(image.end(), table.begin(), table.end());
    return image;
  }

  // Opens `image` as a package and checks every member against what went
  // in, byte for byte.
  void ExpectReadsWhole(const Bytes& image, bool before_signature) {
    std::string path = folder_.WriteFile("setup.exe", image);
    TRDexPac pac(path, "", env_);
    ASSERT_TRUE(pac.OpenRead()) << PacErrorText(pac.Error());
    EXPECT_EQ(pac.StartOffset(), kPeHeadersSize);
    EXPECT_EQ(pac.BeforeSignature(), before_signature);
    ASSERT_EQ(pac.ItemCount(), members_.size());
    std::string out = folder_.Folder() + "\\";
    for (const auto& member : members_) {
      ASSERT_TRUE(pac.ExtractItem(member.first, out)) << PacErrorText(pac.Error());
      EXPECT_EQ(folder_.ReadFile(folder_.Path(member.first)), member.second) << member.first;
    }
  }

  // Opens `image` as a package and returns the error.
  PacError OpenError(const Bytes& image) {
    std::string path = folder_.WriteFile("setup.exe", image);
    TRDexPac pac(path, "", env_);
    EXPECT_FALSE(pac.OpenRead());
    return pac.Error();
  }

  platform::Env* env_ = platform::Env::Default();
  test_support::TempFolder folder_{env_};
  std::vector<std::pair<std::string, Bytes>> members_;
  Bytes package_;
};

TEST_F(SignedPackageTest, ProgramWithoutPackageHasNone) {
  Bytes program = PeHeaders(kPe32, 0, 0);
  EXPECT_EQ(OpenError(program), PacError::kNotPackage);
  Bytes table = CertificateBytes();
  SetSecurityDirectory(&program, kPe32, static_cast<uint32_t>(program.size()),
                       static_cast<uint32_t>(table.size()));
  program.insert(program.end(), table.begin(), table.end());
  EXPECT_EQ(OpenError(program), PacError::kNotPackage);
}

TEST_F(SignedPackageTest, PackageAtTheEndIsFoundThere) { ExpectReadsWhole(Unsigned(), false); }

TEST_F(SignedPackageTest, PackageBeforeTheCertificateTableIsFoundWithAnyPadding) {
  for (uint32_t padding = 0; padding <= kMaxCertificatePadding; ++padding) {
    SCOPED_TRACE(padding);
    ExpectReadsWhole(Signed(padding), true);
  }
}

TEST_F(SignedPackageTest, TablesThatHideNoPackageFindNone) {
  const Bytes good = Signed(4);
  const uint32_t table_at = static_cast<uint32_t>(good.size() - CertificateBytes().size());
  auto with_directory = [&good](uint32_t offset, uint32_t size) {
    Bytes image = good;
    SetSecurityDirectory(&image, kPe32, offset, size);
    return image;
  };
  Bytes nonzero_padding = good;
  nonzero_padding[table_at - 2] = 0x01;
  Bytes eight_padding = Signed(8);
  struct Case {
    const char* what;
    Bytes image;
  } cases[] = {
      {"a padding byte that is not zero", nonzero_padding},
      {"eight padding bytes", eight_padding},
      {"table past the end of the file", with_directory(table_at, 0x10000)},
      {"table far outside the file", with_directory(0xFFFFFF00u, 0x200)},
      {"table that starts inside the package", with_directory(table_at - 3000, 3000 + 600)},
      {"table that starts one byte late", with_directory(table_at + 1, 599)},
      {"table inside the headers", with_directory(64, static_cast<uint32_t>(good.size() - 64))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenError(c.image), PacError::kNotPackage) << c.what;
  }
}

TEST_F(SignedPackageTest, TrailerBeforeTheTableThatPointsAtNoHeaderIsDamage) {
  // The trailer's length says the package starts 8 bytes earlier than it
  // does: a trailer was found, so the package is damaged, not missing.
  Bytes image = Signed(3);
  const size_t trailer_at = kPeHeadersSize + package_.size() - 8;
  PutLe32(&image, trailer_at + 4,
          static_cast<uint32_t>(-static_cast<int32_t>(package_.size() + 8)));
  EXPECT_EQ(OpenError(image), PacError::kDamaged);
  // A length longer than everything before the table is no trailer.
  PutLe32(&image, trailer_at + 4, static_cast<uint32_t>(-static_cast<int32_t>(image.size())));
  EXPECT_EQ(OpenError(image), PacError::kNotPackage);
}

TEST_F(SignedPackageTest, RecordsInTheSignatureAreDamage) {
  // A member block's entry points past the package's trailer, at the
  // certificate table: within the file, but not within the package.
  std::string path = folder_.WriteFile("setup.exe", Signed(0));
  {
    ContainerImage image(&folder_, path, static_cast<uint32_t>(kPeHeadersSize));
    for (DexTableEntry& entry : image.entries) {
      if (entry.Id != 3) continue;
      entry.Offset = static_cast<int32_t>(package_.size());
      entry.StoredLength = 16;
    }
    image.Save();
  }
  TRDexPac pac(path, "", env_);
  EXPECT_FALSE(pac.OpenRead());
  EXPECT_EQ(pac.Error(), PacError::kDamaged);
}

TEST_F(SignedPackageTest, SignedPackageIsNeverChanged) {
  const Bytes image = Signed(5);
  std::string path = folder_.WriteFile("setup.exe", image);
  std::string source = folder_.WriteFile("new.txt", Pattern(100, 9));
  {
    TRDexPac pac(path, "", env_);
    EXPECT_FALSE(pac.OpenUpdate());
    EXPECT_EQ(pac.Error(), PacError::kSigned);
    EXPECT_FALSE(pac.AddMember(source, "new.txt", "", 0));
    EXPECT_FALSE(pac.DeleteItem("readme.txt"));
  }
  {
    TRDex container(path, "", 0, env_);
    EXPECT_TRUE(container.BeforeSignature());
    const uint8_t tag[] = {1, 2, 3, 4};
    EXPECT_FALSE(container.PutRecord(-16, tag, sizeof tag, false));
    EXPECT_EQ(container.Status(), DEX_SIGNED);
    EXPECT_FALSE(container.RemoveRecord(3));
    EXPECT_EQ(container.Status(), DEX_SIGNED);
    uint32_t start = 0, file_size = 0;
    EXPECT_TRUE(container.FindAppended(&start, &file_size));
    EXPECT_EQ(start, kPeHeadersSize);
    EXPECT_EQ(file_size, image.size());
    EXPECT_FALSE(container.CreateAppended(file_size));
    EXPECT_EQ(container.Status(), DEX_SIGNED);
  }
  EXPECT_EQ(folder_.ReadFile(path), image);
}

}  // namespace
}  // namespace archive
