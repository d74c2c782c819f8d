// Registry reading, the program-files folder and the name hash. Registry
// cases run against the in-memory registry and against Registry::Default()
// (the real registry under Wine), below a test key of their own.
#include "install/system_folders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/env_wrapper.h"
#include "platform/memory_registry.h"

namespace install {
namespace {

using platform::kRegDword;
using platform::kRegSz;
using platform::Registry;
using platform::RegistryKey;

// This key is deleted and created again in each SetUp, so values left by an earlier run do not
// matter.
const char kTestKey[] = "Software\\HalvaneSetupTest.Folders";

TEST(HashNameTest, KnownValues) {
  struct Case {
    const char* name;
    uint32_t hash;
  };
  // These cases show that the hash ignores ASCII letter case and that an empty name hashes to 0.
  for (const Case& c : {Case{"abc", 0x6783}, Case{"ABC", 0x6783}, Case{"", 0},
                        Case{"Halvane Enterprise", 0x0E0929B5}, Case{"hvadmin5.exe", 0x0AEC37D5},
                        Case{"HVADMIN5.EXE", 0x0AEC37D5},
                        // Bytes from 128 up are not folded and count unsigned.
                        Case{"\xE9\xFF\x80Z", 0x000F977A}}) {
    EXPECT_EQ(HashName(c.name), c.hash) << c.name;
  }
}

// The parameter picks the registry: false uses the in-memory one, true uses Registry::Default().
class ReadRegistryValueTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    registry_ = GetParam() ? Registry::Default() : &memory_;
    // The result is ignored because the key may not exist yet. CreateKey then leaves key_ open for
    // Set.
    registry_->DeleteKey(MachineRoot, kTestKey);
    ASSERT_EQ(registry_->CreateKey(MachineRoot, kTestKey, &key_), platform::kErrorSuccess);
  }
  void TearDown() override {
    // The key is closed before it is deleted, and both steps must succeed.
    EXPECT_EQ(registry_->CloseKey(key_), platform::kErrorSuccess);
    EXPECT_EQ(registry_->DeleteKey(MachineRoot, kTestKey), platform::kErrorSuccess);
  }

  void Set(const char* name, uint32_t type, const void* data, uint32_t size) {
    ASSERT_EQ(registry_->SetValue(key_, name, type, data, size), platform::kErrorSuccess);
  }

  platform::MemoryRegistry memory_;
  Registry* registry_ = nullptr;
  RegistryKey key_ = 0;
};

TEST_P(ReadRegistryValueTest, ReadsAFittingValueOfTheExpectedType) {
  // "C:\\Apps" is 7 characters plus the zero, 8 bytes, which exactly fills the buffer.
  Set("Path", kRegSz, "C:\\Apps", 8);
  char buffer[8];
  uint32_t size = sizeof buffer;
  uint32_t type = kRegSz;
  EXPECT_TRUE(ReadRegistryValue(registry_, MachineRoot, kTestKey, "Path", buffer, &size, &type));
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, kRegSz);
  EXPECT_STREQ(buffer, "C:\\Apps");
}

TEST_P(ReadRegistryValueTest, FailsForTooLongWrongTypeOrMissing) {
  Set("Path", kRegSz, "C:\\Apps", 8);
  const uint32_t number = 7;
  Set("Number", kRegDword, &number, sizeof number);
  struct Case {
    const char* key;
    const char* value;
    uint32_t room;
    uint32_t type;
  };
  // Cases: room one byte short (7 of 8), a DWORD read as text, text read as a DWORD, a missing
  // value, and a missing key.
  for (const Case& c : {Case{kTestKey, "Path", 7, kRegSz}, Case{kTestKey, "Number", 8, kRegSz},
                        Case{kTestKey, "Path", 8, kRegDword}, Case{kTestKey, "Missing", 8, kRegSz},
                        Case{"Software\\HalvaneSetupTest.Missing", "Path", 8, kRegSz}}) {
    char buffer[8];
    uint32_t size = c.room;
    uint32_t type = c.type;
    EXPECT_FALSE(ReadRegistryValue(registry_, MachineRoot, c.key, c.value, buffer, &size, &type))
        << c.key << " " << c.value << " " << c.room << " " << c.type;
  }
}

INSTANTIATE_TEST_SUITE_P(Registries, ReadRegistryValueTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Default" : "Memory");
                         });

// ProgramFilesFolder reads a fixed key, so its edge cases are laid out in an
// in-memory registry; the real registry is only read.
class ProgramFilesFolderTest : public ::testing::Test {
 protected:
  // Creates the key or opens it if present, then writes the bytes exactly as given. The test
  // thereby controls whether a terminating zero is there.
  void Store(uint32_t type, const std::string& bytes) {
    RegistryKey key = 0;
    ASSERT_EQ(
        registry_.CreateKey(MachineRoot, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", &key),
        platform::kErrorSuccess);
    ASSERT_EQ(registry_.SetValue(key, "ProgramFilesDir", type, bytes.data(),
                                 static_cast<uint32_t>(bytes.size())),
              platform::kErrorSuccess);
    ASSERT_EQ(registry_.CloseKey(key), platform::kErrorSuccess);
  }

  platform::MemoryRegistry registry_;
};

TEST_F(ProgramFilesFolderTest, ReadsTheStoredText) {
  // 11 characters plus the zero make 12 bytes. OpenKeyCount of 0 shows the key was closed after
  // the read.
  Store(kRegSz, std::string("D:\\Programs", 12));
  const char* folder = ProgramFilesFolder(&registry_, MachineRoot);
  ASSERT_NE(folder, nullptr);
  EXPECT_STREQ(folder, "D:\\Programs");
  EXPECT_EQ(registry_.OpenKeyCount(), 0u);
}

TEST_F(ProgramFilesFolderTest, LongestValueThatFitsAndOneByteMore) {
  const std::string longest(254, 'p');
  Store(kRegSz, longest + '\0');  // 255 bytes with the terminating zero
  const char* folder = ProgramFilesFolder(&registry_, MachineRoot);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(std::string(folder), longest);

  Store(kRegSz, longest + 'q' + '\0');  // 256 bytes
  EXPECT_EQ(ProgramFilesFolder(&registry_, MachineRoot), nullptr);
  // 255 bytes without a terminating zero: byte 255 terminates it.
  Store(kRegSz, longest + 'q');
  folder = ProgramFilesFolder(&registry_, MachineRoot);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(std::string(folder), longest + 'q');
}

TEST_F(ProgramFilesFolderTest, UnterminatedValueEndsAtItsSize) {
  // The first value fills 200 bytes of the buffer. The second has only 7 bytes, and the result is
  // cut at those 7 rather than at the first zero left in the buffer.
  Store(kRegSz, std::string(200, 'x') + '\0');
  ASSERT_NE(ProgramFilesFolder(&registry_, MachineRoot), nullptr);
  Store(kRegSz, "C:\\Apps");  // no terminating zero; the buffer still holds x's
  const char* folder = ProgramFilesFolder(&registry_, MachineRoot);
  ASSERT_NE(folder, nullptr);
  EXPECT_STREQ(folder, "C:\\Apps");
}

TEST_F(ProgramFilesFolderTest, MissingOrWrongTypeGivesNone) {
  // With no key, the result is null. A REG_BINARY value is rejected even though it holds valid
  // text, and the key is closed in both cases.
  EXPECT_EQ(ProgramFilesFolder(&registry_, MachineRoot), nullptr);
  Store(platform::kRegBinary, std::string("C:\\Apps", 8));
  EXPECT_EQ(ProgramFilesFolder(&registry_, MachineRoot), nullptr);
  EXPECT_EQ(registry_.OpenKeyCount(), 0u);
}

// Expands "%SystemDrive%" to a fixed text, and nothing else.
class DriveEnv : public platform::EnvWrapper {
 public:
  explicit DriveEnv(std::string drive)
      : EnvWrapper(platform::Env::Default()), drive_(std::move(drive)) {}
  bool ExpandVariables(const std::string& text, std::string* expanded) override {
    *expanded = text;
    size_t at = expanded->find("%SystemDrive%");
    // 13 is the length of "%SystemDrive%". Only the first occurrence is replaced.
    if (at != std::string::npos) expanded->replace(at, 13, drive_);
    return true;
  }

 private:
  std::string drive_;
};

TEST_F(ProgramFilesFolderTest, ExpandsAValueWithVariables) {
  // REG_EXPAND_SZ text of 22 characters plus the zero is expanded through the env passed as the
  // third argument.
  Store(platform::kRegExpandSz, std::string("%SystemDrive%\\Programs", 23));
  DriveEnv drive("D:");
  const char* folder = ProgramFilesFolder(&registry_, MachineRoot, &drive);
  ASSERT_NE(folder, nullptr);
  EXPECT_STREQ(folder, "D:\\Programs");
  // An expansion that no longer fits the buffer gives none.
  DriveEnv long_drive(std::string(250, 'd'));
  EXPECT_EQ(ProgramFilesFolder(&registry_, MachineRoot, &long_drive), nullptr);
  EXPECT_EQ(registry_.OpenKeyCount(), 0u);
}

#ifdef _WIN32
// Runs on Windows only. The real value must start with a drive such as "C:\\" and must not end
// with a backslash.
TEST(ProgramFilesFolderSystemTest, ReadsTheSystemsFolder) {
  const char* folder = ProgramFilesFolder(Registry::Default(), MachineRoot);
  ASSERT_NE(folder, nullptr);
  const std::string text(folder);
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text.substr(1, 2), ":\\");
  EXPECT_NE(text.back(), '\\');
}
#endif

}  // namespace
}  // namespace install
