// The customisation tag: its record bytes against exact examples, and the
// writer against real files read back with the container layer: a program
// without a container, one that carries a package, a read-only one, and
// files that must not be tagged. Every write failure leaves the program's
// own bytes and its attributes as they were.
#include "app/tr_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/dex.h"
#include "archive/dex_pac.h"
#include "install/system_folders.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace app {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the string's characters into bytes and adds no terminating zero.
Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A stand-in program file: no container at its end.
const Bytes kProgram = Of("MZ\x90\x00 a program that carries no container yet, 64 bytes long.");

// The tag record stored in the container at the end of `path`; empty when
// there is none.
Bytes StoredTag(platform::Env* env, const std::string& path) {
  archive::TRDex container(path, "", 0, env);
  uint32_t size = container.RecordSize(RECORD_TAG);
  // The buffer is never under four bytes, so data() points at storage even when the size is zero.
  Bytes record(size < 4 ? 4 : size);
  if (!container.ReadRecord(RECORD_TAG, record.data(), &size)) return Bytes();
  // ReadRecord takes the size by pointer, and the buffer is cut to the value it holds after the
  // read. A failed read gives empty bytes.
  record.resize(size);
  return record;
}

struct ChecksumCase {
  std::string text;
  uint32_t checksum;
};

// The cases show that the checksum ignores letter case and equals install::HashName of the
// lower-cased text, except that a hash of 0 is stored as 1, so the checksum is never zero.
TEST(TagChecksumTest, CaseBlindHashNeverZero) {
  const ChecksumCase cases[] = {
      {"", 1},  // the hash of "" is 0
      {"a", 0x61},
      {"abc", 0x6783},
      {"ABC", 0x6783},
      {"AbC", 0x6783},
      // Long enough for the top bits to fold back into the hash.
      {"ACME Corporation, site 42", install::HashName("acme corporation, site 42")},
  };
  for (const ChecksumCase& c : cases) EXPECT_EQ(TagChecksum(c.text), c.checksum) << c.text;
  // One changed letter must change the checksum.
  EXPECT_NE(TagChecksum("abd"), TagChecksum("abc"));
}

TEST(TagRecordTest, ExactBytes) {
  // The layout these bytes show: the checksum as four little-endian bytes (0x6783 gives 83 67 00
  // 00), four fixed magic bytes, the text, then four zero bytes, the first of which ends the text.
  EXPECT_EQ(EncodeTagRecord("abc"),
            (Bytes{0x83, 0x67, 0x00, 0x00, 0xEF, 0x56, 0xAB, 0x78, 'a', 'b', 'c', 0, 0, 0, 0}));
  EXPECT_EQ(EncodeTagRecord(""), (Bytes{1, 0, 0, 0, 0xEF, 0x56, 0xAB, 0x78, 0, 0, 0, 0}));
  Bytes one = EncodeTagRecord("a");
  // One letter gives 8 + 1 + 4 = 13 bytes, so the record is not padded to any alignment.
  ASSERT_EQ(one.size(), 13u);
  EXPECT_EQ(one[0], 0x61);
}

TEST(TagRecordTest, DecodesWhatItEncodesAndRejectsTheRest) {
  for (const std::string& text :
       {std::string(), std::string("x"), std::string("ACME 42"), std::string(300, '\xE9')}) {
    // This is preset so the test shows the output is overwritten, for the empty text too.
    std::string decoded = "stale";
    EXPECT_TRUE(DecodeTagRecord(EncodeTagRecord(text), &decoded));
    EXPECT_EQ(decoded, text);
  }
  Bytes good = EncodeTagRecord("abc");
  struct Bad {
    const char* why;
    Bytes record;
  };
  std::vector<Bad> bad;
  // Eleven bytes is one fewer than the twelve bytes of an empty record.
  bad.push_back({"too short", Bytes(good.begin(), good.begin() + 11)});
  bad.push_back({"other magic", good});
  // Byte 7 is the last magic byte, 0x78.
  bad.back().record[7] = 0x79;
  bad.push_back({"checksum", good});
  bad.back().record[0] ^= 1;
  bad.push_back({"text not ended", good});
  // Byte 11 is the first zero after 'a', 'b', 'c' at bytes 8 to 10, so the text runs on into the
  // trailing zeros.
  bad.back().record[11] = 'd';
  bad.push_back({"padding not zero", good});
  // Byte 14 is the last of the four trailing zeros.
  bad.back().record[14] = 1;
  bad.push_back({"zero inside the text", good});
  // Byte 9 held 'b'. The text would end there and leave 'c' behind it.
  bad.back().record[9] = 0;
  for (const Bad& b : bad) {
    std::string decoded = "stale";
    EXPECT_FALSE(DecodeTagRecord(b.record, &decoded)) << b.why;
    // A rejected record leaves the output empty, not holding the preset value.
    EXPECT_EQ(decoded, "") << b.why;
  }
}

class TRTagTest : public ::testing::Test {
 protected:
  platform::Env* env_ = platform::Env::Default();
  test_support::TempFolder folder_;
};

TEST_F(TRTagTest, ProgramWithoutContainerGetsOneAppended) {
  std::string program = folder_.WriteFile("HVC.exe", kProgram);
  ASSERT_TRUE(TRTag().WriteTag(program, "ACME 42", true, true));

  Bytes after = folder_.ReadFile(program);
  // The container is appended: the file grows, its first bytes are the program unchanged, and the
  // container starts exactly where the program ended.
  ASSERT_GT(after.size(), kProgram.size());
  EXPECT_EQ(Bytes(after.begin(), after.begin() + kProgram.size()), kProgram);
  archive::TRDex container(program, "", 0, env_);
  ASSERT_TRUE(container.BeginRead());
  EXPECT_EQ(container.StartOffset(), kProgram.size());
  EXPECT_EQ(container.Header().Kind, 86u);
  EXPECT_EQ(container.Header().StoreFlags, archive::STORE_COMPRESS | archive::STORE_SCRAMBLE);
  EXPECT_EQ(container.RecordIds(), std::vector<int32_t>{RECORD_TAG});
  // The reading container is closed before StoredTag opens the same file with a second one.
  container.CloseFile();
  EXPECT_EQ(StoredTag(env_, program), EncodeTagRecord("ACME 42"));
}

TEST_F(TRTagTest, StoreOptionsOfTheNewContainer) {
  // Bit 0 of options selects compression and bit 1 selects scrambling; options 2, for example,
  // asks for scrambling only.
  for (int options = 0; options < 4; ++options) {
    bool compress = (options & 1) != 0, scramble = (options & 2) != 0;
    std::string program = folder_.WriteFile("p" + std::to_string(options) + ".exe", kProgram);
    ASSERT_TRUE(TRTag().WriteTag(program, std::string(200, 'z'), compress, scramble));
    archive::TRDex container(program, "", 0, env_);
    ASSERT_TRUE(container.BeginRead());
    EXPECT_EQ(container.Header().StoreFlags, (compress ? archive::STORE_COMPRESS : 0u) |
                                                 (scramble ? archive::STORE_SCRAMBLE : 0u));
    container.CloseFile();
    EXPECT_EQ(StoredTag(env_, program), EncodeTagRecord(std::string(200, 'z')));
  }
}

TEST_F(TRTagTest, TaggingAgainKeepsOneRecordTheLaterOne) {
  std::string program = folder_.WriteFile("HVC.exe", kProgram);
  ASSERT_TRUE(TRTag().WriteTag(program, "first", true, true));
  uint32_t start_after_first = archive::TRDex(program, "", 0, env_).StartOffset();
  ASSERT_TRUE(TRTag().WriteTag(program, "second, longer than the first", true, true));

  archive::TRDex container(program, "", 0, env_);
  // The longer second tag still starts where the first container did, so the old container is
  // replaced and not followed by another.
  EXPECT_EQ(container.StartOffset(), start_after_first);
  ASSERT_TRUE(container.BeginRead());
  EXPECT_EQ(container.RecordIds(), std::vector<int32_t>{RECORD_TAG});
  container.CloseFile();
  EXPECT_EQ(StoredTag(env_, program), EncodeTagRecord("second, longer than the first"));
}

TEST_F(TRTagTest, ProgramCarryingAPackageKeepsItsMembers) {
  std::string member = folder_.WriteFile("hvadmin5.sil", Of("language file"));
  std::string package_path = folder_.Path("package.dxp");
  {
    // The package is built in a file of its own, and its bytes are then appended to the program,
    // giving a program that already carries a container.
    archive::TRDexPac package(package_path, "", env_);
    ASSERT_TRUE(package.OpenUpdate());
    ASSERT_TRUE(package.AddMember(member, "hvadmin5.sil", "", 0));
    ASSERT_TRUE(package.Close());
  }
  Bytes program_bytes = kProgram;
  Bytes package_bytes = folder_.ReadFile(package_path);
  program_bytes.insert(program_bytes.end(), package_bytes.begin(), package_bytes.end());
  std::string program = folder_.WriteFile("hvadmin5.exe", program_bytes);

  ASSERT_TRUE(TRTag().WriteTag(program, "ACME", true, true));

  Bytes after = folder_.ReadFile(program);
  EXPECT_EQ(Bytes(after.begin(), after.begin() + kProgram.size()), kProgram);
  EXPECT_EQ(StoredTag(env_, program), EncodeTagRecord("ACME"));
  // The tag was read through TRDex and the member is read through TRDexPac from the same file; the
  // package still starts right after the program.
  archive::TRDexPac package(program, "", env_);
  EXPECT_EQ(package.StartOffset(), kProgram.size());
  ASSERT_TRUE(package.OpenRead());
  ASSERT_TRUE(package.HasItem("hvadmin5.sil"));
  std::string extracted = folder_.Path("extracted.sil");
  ASSERT_TRUE(package.ExtractItem("hvadmin5.sil", extracted));
  EXPECT_EQ(folder_.ReadFile(extracted), Of("language file"));
}

TEST_F(TRTagTest, ReadOnlyProgramIsTaggedAndStaysReadOnly) {
  std::string program = folder_.WriteFile("HVC.exe", kProgram);
  // The program is made read-only first, so WriteTag has to write it anyway and restore the
  // attribute afterwards.
  ASSERT_EQ(env_->SetFileAttributes(program, platform::kAttributeReadOnly), 0u);
  ASSERT_TRUE(TRTag().WriteTag(program, "ACME", true, true));
  EXPECT_EQ(env_->GetFileAttributes(program) & platform::kAttributeReadOnly,
            platform::kAttributeReadOnly);
  EXPECT_EQ(StoredTag(env_, program), EncodeTagRecord("ACME"));
}

TEST_F(TRTagTest, NothingIsCreatedForAMissingProgram) {
  std::string missing = folder_.Path("HVC.exe");
  EXPECT_FALSE(TRTag().WriteTag(missing, "ACME", true, true));
  // A failed tagging creates no file, either beside existing files or inside a folder that is
  // absent.
  EXPECT_EQ(env_->GetFileAttributes(missing), platform::kInvalidAttributes);
  std::string in_missing_folder = folder_.Path("none") + "\\HVC.exe";
  EXPECT_FALSE(TRTag().WriteTag(in_missing_folder, "ACME", true, true));
  EXPECT_EQ(env_->GetFileAttributes(in_missing_folder), platform::kInvalidAttributes);
}

TEST_F(TRTagTest, FoldersEmptyFilesAndZeroBytesInTheTextAreRefused) {
  // A folder with the program's name is refused, and it is removed again before the next case.
  std::string folder = folder_.Path("HVC.exe");
  ASSERT_EQ(env_->CreateDirectory(folder), 0u);
  EXPECT_FALSE(TRTag().WriteTag(folder, "ACME", true, true));
  env_->RemoveDirectory(folder);

  std::string empty = folder_.WriteFile("empty.exe", Bytes());
  EXPECT_FALSE(TRTag().WriteTag(empty, "ACME", true, true));
  EXPECT_TRUE(folder_.ReadFile(empty).empty());

  std::string program = folder_.WriteFile("p.exe", kProgram);
  // A five-byte text with a zero inside is refused, since the record's first zero byte ends the
  // text. The program file stays byte for byte as it was.
  EXPECT_FALSE(TRTag().WriteTag(program, std::string("AC\0ME", 5), true, true));
  EXPECT_EQ(folder_.ReadFile(program), kProgram);
}

// Fails the n-th write for good, for every n the tagging makes, on a
// read-only program without a container and on one already tagged: each
// failure is false, never an exception, and the program's own bytes and its
// attributes stay.
TEST_F(TRTagTest, EveryWriteFailureLeavesTheProgramAsItWas) {
  test_support::FaultEnv fault_env(env_);
  // The second pass starts from the bytes of an already tagged file, so the path that replaces an
  // existing container is also failed at every write.
  for (bool tagged_before : {false, true}) {
    std::string program = folder_.Path("HVC.exe");
    Bytes before = kProgram;
    if (tagged_before) {
      std::string earlier = folder_.WriteFile("earlier.exe", kProgram);
      ASSERT_TRUE(TRTag().WriteTag(earlier, "earlier", true, true));
      before = folder_.ReadFile(earlier);
    }
    // Count the writes of a successful tagging.
    folder_.WriteFile("copy.exe", before);
    // The writes of a successful tagging on a copy are counted as the difference of the counter
    // before and after; that count bounds n below.
    uint32_t first = fault_env.Calls(test_support::FaultCall::kWrite);
    ASSERT_TRUE(TRTag(&fault_env).WriteTag(folder_.Path("copy.exe"), "later", true, true));
    uint32_t writes = fault_env.Calls(test_support::FaultCall::kWrite) - first;
    ASSERT_GT(writes, 0u);

    for (uint32_t n = 1; n <= writes; ++n) {
      // The file is made writable so the read-only file from the last round can be rewritten. It
      // is then set read-only again, so each faulted tagging has to lift and restore the
      // attribute.
      env_->SetFileAttributes(program, platform::kAttributeNormal);
      folder_.WriteFile("HVC.exe", before);
      ASSERT_EQ(env_->SetFileAttributes(program, platform::kAttributeReadOnly), 0u);
      // kAlways makes the failure of the n-th write lasting rather than a single one.
      fault_env.Fail(test_support::FaultCall::kWrite, n, platform::kErrorDiskFull,
                     test_support::FaultEnv::kAlways);
      EXPECT_FALSE(TRTag(&fault_env).WriteTag(program, "later", true, true)) << n;
      // Faults are cleared before the next round and before the next pass counts the writes of a
      // successful tagging.
      fault_env.ClearFaults();
      Bytes after = folder_.ReadFile(program);
      // Only the program's own bytes are compared; whatever follows them may differ after a
      // failure.
      ASSERT_GE(after.size(), kProgram.size());
      EXPECT_EQ(Bytes(after.begin(), after.begin() + kProgram.size()), kProgram) << n;
      EXPECT_EQ(env_->GetFileAttributes(program) & platform::kAttributeReadOnly,
                platform::kAttributeReadOnly)
          << n;
    }
    env_->SetFileAttributes(program, platform::kAttributeNormal);
  }
}

}  // namespace
}  // namespace app
