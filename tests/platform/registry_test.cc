// The registry interface, run against the in-memory registry and against
// Registry::Default() (the real registry on Windows and under Wine). The
// tests write only below their own key, which they remove again.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory_registry.h"

namespace platform {
namespace {

// The child and grandchild paths nest under the test key, so one CreateKey of the deepest path
// builds the whole chain and RemoveTestKeys can clear it from the bottom up.
const std::string kTestKey = "Software\\HalvaneSetupTest.Registry";
const std::string kChildKey = kTestKey + "\\Child";
const std::string kGrandchildKey = kChildKey + "\\Grandchild";

// The bool parameter picks the registry: false runs against the fixture's own MemoryRegistry, true
// against Registry::Default(), so both must give the same results and error codes for every test
// below.
class RegistryTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    registry_ = GetParam() ? Registry::Default() : &memory_;
    // Clearing before the test makes the counts checked later (sub-keys, values) start from an
    // empty test key.
    RemoveTestKeys();
  }
  void TearDown() override { RemoveTestKeys(); }

  // Removes every key these tests create, deepest first; missing ones are
  // fine (an earlier run may have stopped half-way).
  void RemoveTestKeys() {
    for (const std::string& key : {kGrandchildKey, kChildKey, kTestKey}) {
      // The deepest-first order matters because DeleteKey refuses a key that still has sub-keys
      // (kErrorAccessDenied, as KeyWithSubKeysIsNotDeleted checks), so deleting the parent first
      // would leave the whole chain behind.
      registry_->DeleteKey(kLocalMachine, key);
    }
  }

  // On failure the EXPECT records it and the zero key is returned, so the test goes on; the caller
  // owns the returned key and must pass it to CloseKey.
  RegistryKey Create(const std::string& path) {
    RegistryKey key = 0;
    EXPECT_EQ(registry_->CreateKey(kLocalMachine, path, &key), kErrorSuccess) << path;
    return key;
  }

  // The in-memory registry lives only as long as one test's fixture, so nothing carries over
  // between tests in the Memory instance.
  MemoryRegistry memory_;
  Registry* registry_ = nullptr;
};

TEST_P(RegistryTest, ValueRoundTripsWithTypeAndSize) {
  RegistryKey key = Create(kTestKey);
  const char text[] = "C:\\Program Files";
  const uint8_t binary[] = {0x00, 0xFF, 0x10, 0x80, 0x00};
  const uint32_t number = 0x12345678;
  // Sizes passed include the terminator: "C:\\Program Files" is 16 characters, so sizeof text is
  // 17, and the binary value starts and ends with zero bytes, so a size cut at the first zero
  // would fail the check below.
  ASSERT_EQ(registry_->SetValue(key, "Text", kRegSz, text, sizeof text), kErrorSuccess);
  ASSERT_EQ(registry_->SetValue(key, "Binary", kRegBinary, binary, sizeof binary), kErrorSuccess);
  ASSERT_EQ(registry_->SetValue(key, "Number", kRegDword, &number, sizeof number), kErrorSuccess);
  ASSERT_EQ(registry_->CloseKey(key), kErrorSuccess);

  // Key and value names are compared without regard to letter case.
  ASSERT_EQ(registry_->OpenKey(kLocalMachine, "SOFTWARE\\halvanesetuptest.REGISTRY", &key),
            kErrorSuccess);
  struct Expected {
    const char* name;
    uint32_t type;
    const void* data;
    uint32_t size;
  };
  // The value names here differ in letter case from those given to SetValue, so each lookup also
  // checks that value names are found regardless of case.
  for (const Expected& e : {Expected{"text", kRegSz, text, sizeof text},
                            Expected{"BINARY", kRegBinary, binary, sizeof binary},
                            Expected{"Number", kRegDword, &number, sizeof number}}) {
    uint8_t buffer[64];
    uint32_t type = 0;
    // size is in and out: it enters as the 64-byte buffer capacity and must come back as the
    // stored length.
    uint32_t size = sizeof buffer;
    ASSERT_EQ(registry_->QueryValue(key, e.name, &type, buffer, &size), kErrorSuccess) << e.name;
    EXPECT_EQ(type, e.type) << e.name;
    // Size is asserted before memcmp so the comparison never reads past what was stored.
    ASSERT_EQ(size, e.size) << e.name;
    EXPECT_EQ(std::memcmp(buffer, e.data, size), 0) << e.name;
  }
  EXPECT_EQ(registry_->CloseKey(key), kErrorSuccess);
}

TEST_P(RegistryTest, ValueTooLargeForBufferReportsMoreData) {
  RegistryKey key = Create(kTestKey);
  const char text[] = "0123456789";
  ASSERT_EQ(registry_->SetValue(key, "Text", kRegSz, text, sizeof text), kErrorSuccess);

  // The buffer holds 10 bytes but the value needs 11 (ten digits plus terminator), so QueryValue
  // must report kErrorMoreData and write the needed 11 back into size.
  char buffer[sizeof text - 1];
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  EXPECT_EQ(registry_->QueryValue(key, "Text", &type, buffer, &size), kErrorMoreData);
  EXPECT_EQ(size, sizeof text);

  // Without a buffer the call reports type and size only.
  type = 0;
  size = 0;
  EXPECT_EQ(registry_->QueryValue(key, "Text", &type, nullptr, &size), kErrorSuccess);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(registry_->CloseKey(key), kErrorSuccess);
}

TEST_P(RegistryTest, MissingKeyOrValueIsFileNotFound) {
  RegistryKey key = 0;
  // OpenKey never creates a key, and SetUp removed it, so the first call must fail with
  // file-not-found.
  EXPECT_EQ(registry_->OpenKey(kLocalMachine, kTestKey, &key), kErrorFileNotFound);
  key = Create(kTestKey);
  char buffer[8];
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  EXPECT_EQ(registry_->QueryValue(key, "Missing", &type, buffer, &size), kErrorFileNotFound);
  EXPECT_EQ(registry_->CloseKey(key), kErrorSuccess);
}

TEST_P(RegistryTest, KeyWithSubKeysIsNotDeleted) {
  // Creating the grandchild also creates Child, so the test key has exactly one direct sub-key;
  // count starts at 99 so a call that leaves it untouched is caught.
  EXPECT_EQ(registry_->CloseKey(Create(kGrandchildKey)), kErrorSuccess);
  RegistryKey key = 0;
  ASSERT_EQ(registry_->OpenKey(kLocalMachine, kTestKey, &key), kErrorSuccess);
  uint32_t count = 99;
  EXPECT_EQ(registry_->QuerySubKeyCount(key, &count), kErrorSuccess);
  EXPECT_EQ(count, 1u);

  // DeleteKey takes a path relative to an open key; Child still holds Grandchild, so it is refused
  // until Grandchild is gone, and a second delete of Grandchild finds nothing.
  EXPECT_EQ(registry_->DeleteKey(key, "Child"), kErrorAccessDenied);
  EXPECT_EQ(registry_->DeleteKey(key, "Child\\Grandchild"), kErrorSuccess);
  EXPECT_EQ(registry_->DeleteKey(key, "Child\\Grandchild"), kErrorFileNotFound);
  EXPECT_EQ(registry_->DeleteKey(key, "Child"), kErrorSuccess);
  EXPECT_EQ(registry_->QuerySubKeyCount(key, &count), kErrorSuccess);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(registry_->CloseKey(key), kErrorSuccess);

  // With every sub-key removed the test key itself can be deleted, after which opening it fails.
  EXPECT_EQ(registry_->DeleteKey(kLocalMachine, kTestKey), kErrorSuccess);
  EXPECT_EQ(registry_->OpenKey(kLocalMachine, kTestKey, &key), kErrorFileNotFound);
}

TEST_P(RegistryTest, CreateOpensAnExistingKeyWithItsValues) {
  RegistryKey key = Create(kTestKey);
  const char text[] = "kept";
  ASSERT_EQ(registry_->SetValue(key, "Text", kRegSz, text, sizeof text), kErrorSuccess);
  ASSERT_EQ(registry_->CloseKey(key), kErrorSuccess);
  // A second CreateKey on the same path opens the existing key instead of replacing it, so the
  // value "kept" is still there.
  key = Create(kTestKey);
  char buffer[16];
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  EXPECT_EQ(registry_->QueryValue(key, "Text", &type, buffer, &size), kErrorSuccess);
  EXPECT_STREQ(buffer, "kept");
  EXPECT_EQ(registry_->CloseKey(key), kErrorSuccess);
}

TEST_P(RegistryTest, ValuesAreCountedAndDeleted) {
  RegistryKey key = Create(kTestKey);
  uint32_t count = 99;
  EXPECT_EQ(registry_->QueryValueCount(key, &count), kErrorSuccess);
  EXPECT_EQ(count, 0u);
  const char text[] = "x";
  ASSERT_EQ(registry_->SetValue(key, "One", kRegSz, text, sizeof text), kErrorSuccess);
  ASSERT_EQ(registry_->SetValue(key, "Two", kRegSz, text, sizeof text), kErrorSuccess);
  EXPECT_EQ(registry_->QueryValueCount(key, &count), kErrorSuccess);
  EXPECT_EQ(count, 2u);
  // DeleteValue matches names regardless of case: "ONE" removes "One", and deleting it again
  // reports file-not-found.
  EXPECT_EQ(registry_->DeleteValue(key, "ONE"), kErrorSuccess);
  EXPECT_EQ(registry_->DeleteValue(key, "One"), kErrorFileNotFound);
  EXPECT_EQ(registry_->QueryValueCount(key, &count), kErrorSuccess);
  EXPECT_EQ(count, 1u);
  // Sub-keys are not values.
  EXPECT_EQ(registry_->CloseKey(Create(kChildKey)), kErrorSuccess);
  EXPECT_EQ(registry_->QueryValueCount(key, &count), kErrorSuccess);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(registry_->CloseKey(key), kErrorSuccess);
}

TEST_P(RegistryTest, KeyOpenedToReadReadsValues) {
  RegistryKey key = Create(kTestKey);
  const char text[] = "C:\\Apps";
  // The expandable-string type is stored and must be reported back unchanged when read through a
  // key opened only for reading.
  ASSERT_EQ(registry_->SetValue(key, "Path", kRegExpandSz, text, sizeof text), kErrorSuccess);
  ASSERT_EQ(registry_->CloseKey(key), kErrorSuccess);
  ASSERT_EQ(registry_->OpenKeyToRead(kLocalMachine, kTestKey, &key), kErrorSuccess);
  char buffer[16];
  uint32_t type = 0;
  uint32_t size = sizeof buffer;
  EXPECT_EQ(registry_->QueryValue(key, "Path", &type, buffer, &size), kErrorSuccess);
  EXPECT_EQ(type, kRegExpandSz);
  EXPECT_STREQ(buffer, "C:\\Apps");
#ifdef _WIN32
  // The real registry holds the key to what it was opened for.
  if (GetParam()) {
    // Only checked for the real registry on Windows; the in-memory registry is not asked to refuse
    // writes through a read-only key.
    EXPECT_EQ(registry_->SetValue(key, "Other", kRegSz, text, sizeof text), kErrorAccessDenied);
  }
#endif
  EXPECT_EQ(registry_->CloseKey(key), kErrorSuccess);
  EXPECT_EQ(registry_->OpenKeyToRead(kLocalMachine, kTestKey + "\\None", &key), kErrorFileNotFound);
}

// The name generator gives the two instances the suffixes "Memory" and "Default" instead of 0 and
// 1.
INSTANTIATE_TEST_SUITE_P(Registries, RegistryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Default" : "Memory");
                         });

// What only the in-memory registry can be asked: its own bookkeeping.
TEST(MemoryRegistryTest, HandlesOfDeletedOrClosedKeys) {
  // The in-memory registry is used directly because OpenKeyCount exists only on it.
  MemoryRegistry registry;
  RegistryKey key = 0;
  ASSERT_EQ(registry.CreateKey(kLocalMachine, "A\\B\\", &key), kErrorSuccess);
  EXPECT_EQ(registry.OpenKeyCount(), 1u);
  // A trailing separator and letter case do not change which key is meant: "A\\B\\" is created and
  // "a\\b" deletes it while its handle is still open.
  ASSERT_EQ(registry.DeleteKey(kLocalMachine, "a\\b"), kErrorSuccess);
  const char text[] = "x";
  // A handle whose key was deleted refuses writes with kErrorKeyDeleted but can still be closed,
  // which releases it: the second close is an invalid handle and the open count falls from 1 to 0.
  EXPECT_EQ(registry.SetValue(key, "V", kRegSz, text, sizeof text), kErrorKeyDeleted);
  EXPECT_EQ(registry.CloseKey(key), kErrorSuccess);
  EXPECT_EQ(registry.CloseKey(key), kErrorInvalidHandle);
  EXPECT_EQ(registry.OpenKeyCount(), 0u);
  EXPECT_EQ(registry.DeleteKey(kLocalMachine, ""), kErrorInvalidParameter);
}

}  // namespace
}  // namespace platform
