// Full paths and the console code page, on the platform the
// test runs on: Windows rules under Wine, posix rules natively.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(TextTest, FullPaths) {
#ifdef _WIN32
  for (const char* full : {"C:\\", "c:\\Program Files", "D:/x", "\\\\server\\share\\x"}) {
    EXPECT_TRUE(IsFullPath(full)) << full;
  }
  for (const char* partial :
       {"", "C:", "C:Program Files", "\\Program Files", "/x", "Kelsarin\\x", "\\\\", "\\\\\\x"}) {
    EXPECT_FALSE(IsFullPath(partial)) << partial;
  }
#else
  for (const char* full : {"/", "/tmp/x", "\\tmp\\x"}) EXPECT_TRUE(IsFullPath(full)) << full;
  for (const char* partial : {"", "tmp/x", "C:\\x"}) EXPECT_FALSE(IsFullPath(partial)) << partial;
#endif
}

TEST(TextTest, PlainAsciiIsItsOwnConsoleText) {
  std::string console;
  const std::string text = "del /f /q \"C:\\Temp Dir\\100%%\\~del.bat\"\r\n";
  ASSERT_TRUE(ToConsoleCodePage(text, &console));
  EXPECT_EQ(console, text);
}

#ifdef _WIN32
// Wine's English prefix runs with ANSI code page 1252 and console code page
// 437: the same letters, other bytes.
TEST(TextTest, AccentedLettersChangeBytesForTheConsole) {
  std::string console;
  ASSERT_TRUE(ToConsoleCodePage("caf\xE9 \xC5", &console));
  EXPECT_EQ(console, "caf\x82 \x8F");
  // The euro sign and the section sign have no form in code page 437.
  EXPECT_FALSE(ToConsoleCodePage("\x80", &console));
  EXPECT_FALSE(ToConsoleCodePage("\xA7", &console));
}
#endif

}  // namespace
}  // namespace platform
