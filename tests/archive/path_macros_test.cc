// Target paths: destinations, path macros, joining, the 255-character limit,
// and the tables of names and targets a package refuses.
#include "archive/path_macros.h"

#include <gtest/gtest.h>

#include <string>

namespace archive {
namespace {

const MacroFolders kFolders{"C:\\WINNT", "C:\\WINNT\\system32", "C:\\Program Files\\App"};

struct ResolveCase {
  const char* target;
  const char* name;
  const char* destination;
  const char* expected;
};

TEST(PathMacrosTest, ResolvesDestinationsAndMacros) {
  const ResolveCase kCases[] = {
      {"", "a.txt", "C:\\Out", "C:\\Out\\a.txt"},
      {"", "a.txt", "C:\\Out\\", "C:\\Out\\a.txt"},
      {"", "a.txt", "C:\\Out\\x.bin", "C:\\Out\\x.bin"},
      {"", "a.txt", "C:\\My.Dir", "C:\\My.Dir"},
      {"[SYSDIR]", "a.txt", "C:", "C:\\WINNT\\system32\\a.txt"},
      {"[WINDIR]\\fonts", "a.txt", "C:\\Out", "C:\\Out\\a.txt"},
      {"[WINDIR]\\fonts", "a.txt", "", "C:\\WINNT\\fonts\\a.txt"},
      {"[SYSDIR]\\drivers", "x.sys", "", "C:\\WINNT\\system32\\drivers\\x.sys"},
      {"[sysdir]drivers\\", "x.sys", "", "C:\\WINNT\\system32\\drivers\\x.sys"},
      {"[iosysdir]", "x.vxd", "", "C:\\WINNT\\system32\\iosubsys\\x.vxd"},
      {"[INSTALLDIR]\\lang", "ENG_a.sil", "", "C:\\Program Files\\App\\lang\\ENG_a.sil"},
      {"[WINDIR]", "a.txt", "b.dat", "C:\\WINNT\\b.dat"},
      {"sub\\deeper", "a.txt", "", "sub\\deeper\\a.txt"},
      {"", "a.txt", "", "a.txt"},
      {"", "\xE6\x97\xA5\xE6\x9C\xAC.TXT", "/tmp/out/", "/tmp/out/\xE6\x97\xA5\xE6\x9C\xAC.TXT"},
  };
  for (const ResolveCase& c : kCases) {
    std::string path;
    EXPECT_EQ(ResolveTargetPath(c.target, c.name, c.destination, kFolders, &path), PathCheck::kOk)
        << c.target << " " << c.name << " " << c.destination;
    EXPECT_EQ(path, c.expected);
  }
}

TEST(PathMacrosTest, RefusesMissingMacroFoldersAndLongPaths) {
  std::string path = "unchanged";
  MacroFolders none{"", "", ""};
  EXPECT_EQ(ResolveTargetPath("[INSTALLDIR]", "a.txt", "", none, &path), PathCheck::kNoBase);
  EXPECT_EQ(ResolveTargetPath("[IOSYSDIR]", "a.txt", "", none, &path), PathCheck::kNoBase);
  MacroFolders long_system{"C:\\W", std::string(257, 's'), ""};
  EXPECT_EQ(ResolveTargetPath("[SYSDIR]", "a.txt", "", long_system, &path), PathCheck::kNoBase);
  EXPECT_EQ(path, "unchanged");

  // 250 + "\" + "ab.c" is 255 characters; one more is refused, not cut.
  std::string folder(250, 'f');
  EXPECT_EQ(ResolveTargetPath("", "ab.c", folder, kFolders, &path), PathCheck::kOk);
  EXPECT_EQ(path.size(), 255u);
  EXPECT_EQ(ResolveTargetPath("", "abc.d", folder, kFolders, &path), PathCheck::kTooLong);
  EXPECT_EQ(path.size(), 255u);
}

TEST(PathMacrosTest, HostileNamesAreRefused) {
  const char* kNames[] = {
      "",       ".",       "..",       "../evil",  "..\\evil", "/etc/passwd",
      "\\evil", "C:evil",  "C:\\evil", "a/b",      "a\\b",     "\\\\server\\share\\x",
      "a\nb",   "a\x01",   "a\x7F",    "evil.",    "evil ",    "a:stream",
      "a*",     "a?",      "a\"b",     "a<b",      "a>b",      "a|b",
      "CON",    "nul.txt", "Com1",     "lpt9.log", "aux .txt", "...",
  };
  for (const char* name : kNames) {
    EXPECT_FALSE(IsPlainFileName(name)) << "'" << name << "'";
    std::string path;
    EXPECT_EQ(ResolveTargetPath("", name, "C:\\Out\\", kFolders, &path), PathCheck::kBadName)
        << name;
  }
  EXPECT_FALSE(IsPlainFileName(std::string(256, 'a')));
  EXPECT_TRUE(IsPlainFileName(std::string(255, 'a')));
  for (const char* name : {"a", "a.b.c", "Read Me.TXT", "[x]", "..a", "a..b", "\xE6\x97\xA5",
                           "com10", "console.log", "~del.bat"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
}

TEST(PathMacrosTest, HostileTargetsAreRefused) {
  const char* kTargets[] = {
      "..",           "..\\x",        "x\\..",         "x\\..\\..\\y",  "x/../y",
      "\\x",          "/etc",         "C:\\x",         "C:x",           "\\\\server\\share",
      "//server/x",   "[WINDIR]\\..", "[WINDIR]..\\x", "[SYSDIR]\\\\x", "[INSTALLDIR]/../x",
      "[WINDIR]C:\\", "x\\\\y",       "x\\.\\y",       "[FOO]\\x",      "[TEMP]",
      "x\\\x01",      "x\\a:b",       "x\\nul",        "[WINDIR]\\\\",  "x\\\\",
  };
  for (const char* target : kTargets) {
    EXPECT_FALSE(IsSafeTarget(target)) << "'" << target << "'";
    std::string path;
    EXPECT_EQ(ResolveTargetPath(target, "a.txt", "", kFolders, &path), PathCheck::kBadTarget)
        << target;
    EXPECT_EQ(ResolveTargetPath(target, "a.txt", "b.dat", kFolders, &path), PathCheck::kBadTarget)
        << target;
  }
  for (const char* target : {"", "x", "x\\", "x\\y\\z", "x/y", "[WINDIR]", "[windir]\\",
                             "[SYSDIR]drivers", "[IOSYSDIR]\\a\\b\\", "[INSTALLDIR]\\lang"}) {
    EXPECT_TRUE(IsSafeTarget(target)) << target;
  }
}

}  // namespace
}  // namespace archive
