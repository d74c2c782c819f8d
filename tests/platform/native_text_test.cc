// Native text: names in a Windows code page converted to and from the
// system's own text, refused when the other side cannot hold them, and a
// Japanese file name reached through the native-text Env on any system.
// Natively the test runs in a UTF-8 locale (set here); under Wine native
// text is UTF-8 whatever the locale. The program's arguments are read in
// the package tool's tests, which give it Japanese ones.
#include "platform/native_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace platform {
namespace {

// SO, HYOU, NOU, PO: the second byte of each is "\" or "|".
const char kTrailBytesCp932[] = "\x83\x5C\x95\x5C\x94\x5C\x83\x7C";
const char kTrailBytesUtf8[] = "\xE3\x82\xBD\xE8\xA1\xA8\xE8\x83\xBD\xE3\x83\x9D";

class NativeTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
    std::string native;
    if (CodePageToNative(65001, kTrailBytesUtf8, &native) != kErrorSuccess) {
      GTEST_SKIP() << "native text is not UTF-8 here";
    }
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(NativeTextTest, CodePageTextsRoundTrip) {
  struct Case {
    uint32_t code_page;
    std::string text;
    std::string native;
  } cases[] = {
      {932, kTrailBytesCp932, kTrailBytesUtf8},
      {932, "plain ascii.txt", "plain ascii.txt"},
      {932, "\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},  // one-byte katakana
      {1252, "caf\xE9", "caf\xC3\xA9"},
      {65001, kTrailBytesUtf8, kTrailBytesUtf8},
      {932, "", ""},
  };
  for (const Case& c : cases) {
    std::string native, back;
    ASSERT_EQ(CodePageToNative(c.code_page, c.text, &native), kErrorSuccess) << c.text;
    EXPECT_EQ(native, c.native);
    ASSERT_EQ(NativeToCodePage(c.code_page, native, &back), kErrorSuccess) << c.text;
    EXPECT_EQ(back, c.text);
  }
}

TEST_F(NativeTextTest, WhatTheOtherSideCannotHoldIsRefused) {
  std::string out = "left over";
  EXPECT_EQ(NativeToCodePage(1252, kTrailBytesUtf8, &out), kErrorNoUnicodeTranslation);
  EXPECT_EQ(out, "");
  EXPECT_EQ(NativeToCodePage(932, "caf\xC3\xA9", &out), kErrorNoUnicodeTranslation);
  EXPECT_EQ(CodePageToNative(932, "\x83", &out), kErrorNoUnicodeTranslation);  // half a character
  EXPECT_EQ(NativeToCodePage(932, "\xFF\xFE", &out), kErrorNoUnicodeTranslation);  // not UTF-8
  EXPECT_EQ(CodePageToNative(4711, "x", &out), kErrorInvalidParameter);
}

TEST_F(NativeTextTest, JapaneseNamesAreReachedThroughTheNativeTextEnv) {
  Env* env = NativeTextEnv();
  std::string folder = env->TempPath() + "tr_native_" + std::to_string(env->TickCount()) + "_" +
                       std::to_string(env->Random());
  ASSERT_EQ(env->CreateDirectory(folder), kErrorSuccess);
  std::string name = std::string(kTrailBytesUtf8) + ".txt";
  std::string path = folder + "\\" + name;
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(env->OpenFile(path, OpenMode::kCreateNew, &file), kErrorSuccess);
  uint32_t written = 0;
  EXPECT_EQ(file->Write("x", 1, &written), kErrorSuccess);
  EXPECT_EQ(file->Close(), kErrorSuccess);
  std::vector<FoundFile> found;
  ASSERT_EQ(env->FindFiles(folder + "\\*", &found), kErrorSuccess);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, name);
  EXPECT_NE(env->GetFileAttributes(path), kInvalidAttributes);
  std::string moved = folder + "\\" + kTrailBytesUtf8;
  EXPECT_EQ(env->MoveFile(path, moved, 0), kErrorSuccess);
  EXPECT_EQ(env->DeleteFile(moved), kErrorSuccess);
  EXPECT_EQ(env->RemoveDirectory(folder), kErrorSuccess);
}

TEST(SysErrorTextTest, KnownErrorsHaveWords) {
  for (SysError error : {kErrorAccessDenied, kErrorDiskFull, kErrorFileNotFound}) {
    std::string text = SysErrorText(error);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("system error"), std::string::npos) << text;
    EXPECT_NE(text.back(), '\n');
  }
  EXPECT_EQ(SysErrorText(0x3FFFFFF0u), "system error 1073741808");
}

}  // namespace
}  // namespace platform
