// Target paths: destinations, path macros, joining, the 255-character limit,
// the tables of names and targets a package refuses, names whose
// double-byte characters hold "\" or "|" as their second byte, and the
// package errors that carry a refusal.
#include "archive/path_macros.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "archive/dex_pac.h"

namespace archive {
namespace {

const MacroFolders kFolders{"C:\\WINNT", "C:\\WINNT\\system32", "C:\\Program Files\\App"};
// The product's code page, in which every test here but the last holds.
constexpr uint32_t kCp = 932;

bool IsPlainFileName(const std::string& name) { return CheckName(name, kCp) == PathCheck::kOk; }
bool IsSafeTarget(const std::string& target) { return CheckTarget(target, kCp) == PathCheck::kOk; }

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
    EXPECT_EQ(ResolveTargetPath(c.target, c.name, c.destination, kFolders, kCp, &path),
              PathCheck::kOk)
        << c.target << " " << c.name << " " << c.destination;
    EXPECT_EQ(path, c.expected);
  }
}

TEST(PathMacrosTest, RefusesMissingMacroFoldersAndLongPaths) {
  std::string path = "unchanged";
  MacroFolders none{"", "", ""};
  EXPECT_EQ(ResolveTargetPath("[INSTALLDIR]", "a.txt", "", none, kCp, &path), PathCheck::kNoBase);
  EXPECT_EQ(ResolveTargetPath("[IOSYSDIR]", "a.txt", "", none, kCp, &path), PathCheck::kNoBase);
  MacroFolders long_system{"C:\\W", std::string(257, 's'), ""};
  EXPECT_EQ(ResolveTargetPath("[SYSDIR]", "a.txt", "", long_system, kCp, &path),
            PathCheck::kNoBase);
  EXPECT_EQ(path, "unchanged");

  // 250 + "\" + "ab.c" is 255 characters; one more is refused, not cut.
  std::string folder(250, 'f');
  EXPECT_EQ(ResolveTargetPath("", "ab.c", folder, kFolders, kCp, &path), PathCheck::kOk);
  EXPECT_EQ(path.size(), 255u);
  EXPECT_EQ(ResolveTargetPath("", "abc.d", folder, kFolders, kCp, &path), PathCheck::kTooLong);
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
    EXPECT_EQ(ResolveTargetPath("", name, "C:\\Out\\", kFolders, kCp, &path), PathCheck::kBadName)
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
    // A bracketed word that is no macro is told apart from a way out.
    PathCheck expected = target[0] == '[' && MacroLength(target) == 0 ? PathCheck::kUnknownMacro
                                                                      : PathCheck::kBadTarget;
    EXPECT_EQ(CheckTarget(target, kCp), expected) << target;
    std::string path;
    EXPECT_EQ(ResolveTargetPath(target, "a.txt", "", kFolders, kCp, &path), expected) << target;
    EXPECT_EQ(ResolveTargetPath(target, "a.txt", "b.dat", kFolders, kCp, &path), expected)
        << target;
  }
  for (const char* target : {"", "x", "x\\", "x\\y\\z", "x/y", "[WINDIR]", "[windir]\\",
                             "[SYSDIR]drivers", "[IOSYSDIR]\\a\\b\\", "[INSTALLDIR]\\lang"}) {
    EXPECT_TRUE(IsSafeTarget(target)) << target;
  }
}

// SO, HYOU, NOU and PO end in 0x5C ("\\") or 0x7C ("|"); A and DI differ
// only in their second byte, 0x41 and 0x61 ("A" and "a").
const std::string kSo = "\x83\x5C", kHyou = "\x95\x5C", kNou = "\x94\x5C", kPo = "\x83\x7C";

TEST(PathMacrosTest, DoubleByteCharactersAreWholeInCodePage932) {
  for (const std::string& name :
       {kSo + ".txt", kHyou + kNou + ".doc", kPo, "a" + kSo, kSo + kSo + kSo,
        std::string("\xB1\xB2.txt") /* one-byte katakana */}) {
    EXPECT_EQ(CheckName(name, 932), PathCheck::kOk) << name;
    // In a single-byte code page the same bytes hold a separator or "|".
    EXPECT_EQ(CheckName(name, 1252) == PathCheck::kOk, name.find_first_of("\\|") == name.npos);
  }
  // A character cut in half, or a name ending in a real separator, is no name.
  for (const std::string& name : {std::string("a\x83"), kSo + "\\", kSo + "\\x", kSo + "|"}) {
    EXPECT_EQ(CheckName(name, 932), PathCheck::kBadName) << name;
  }
  EXPECT_EQ(CheckTarget(kHyou + "\\" + kSo, 932), PathCheck::kOk);
  EXPECT_EQ(CheckTarget("[SYSDIR]\\" + kNou, 932), PathCheck::kOk);
  EXPECT_EQ(CheckTarget(kHyou + "\\..", 932), PathCheck::kBadTarget);
}

TEST(PathMacrosTest, DoubleByteNamesJoinWithoutDoubledOrLostSeparators) {
  // The system folder ends in HYOU, whose second byte is "\\": it still
  // needs a separator before "iosubsys".
  const MacroFolders folders{"C:\\W", "C:\\" + kHyou, ""};
  std::string path;
  ASSERT_EQ(ResolveTargetPath("[IOSYSDIR]", kSo, "", folders, 932, &path), PathCheck::kOk);
  EXPECT_EQ(path, "C:\\" + kHyou + "\\iosubsys\\" + kSo);
  ASSERT_EQ(ResolveTargetPath(kHyou, kSo, "", folders, 932, &path), PathCheck::kOk);
  EXPECT_EQ(path, kHyou + "\\" + kSo);
  // A destination folder ending in SO is a folder whose last part is SO.
  ASSERT_EQ(ResolveTargetPath("", "a.txt", "C:\\" + kSo, folders, 932, &path), PathCheck::kOk);
  EXPECT_EQ(path, "C:\\" + kSo + "\\a.txt");
  std::string base;
  ASSERT_EQ(MacroFolder("[sysdir]\\x", folders, 932, &base), PathCheck::kOk);
  EXPECT_EQ(base, "C:\\" + kHyou);
  EXPECT_EQ(MacroFolder("plain", folders, 932, &base), PathCheck::kNoBase);
}

TEST(PathMacrosTest, MembersLongerThanAReaderWritesAreRefused) {
  // 200 + "\\" + 54 is 255 characters: the longest a reader writes.
  std::string target(200, 't'), name(54, 'n');
  EXPECT_EQ(CheckMember(target, name, kCp), PathCheck::kOk);
  EXPECT_EQ(CheckMember(target, name + "x", kCp), PathCheck::kTooLong);
  EXPECT_EQ(CheckMember("[INSTALLDIR]\\" + std::string(187, 't'), name, kCp), PathCheck::kOk);
  EXPECT_EQ(CheckMember("[INSTALLDIR]\\" + std::string(188, 't'), name, kCp), PathCheck::kTooLong);
  EXPECT_EQ(CheckMember("x", "CON", kCp), PathCheck::kBadName);
  EXPECT_EQ(CheckMember("[TEMP]", "a", kCp), PathCheck::kUnknownMacro);
  EXPECT_EQ(CheckMember("..", "a", kCp), PathCheck::kBadTarget);
}

// A refused name or target reaches the package's callers as its own package
// error, said in the path rules' words; every package error has a text.
TEST(PathCheckTest, RefusalsMapToPackageErrorsWithTheSameText) {
  EXPECT_EQ(FromPathCheck(PathCheck::kOk), PacError::kNone);
  const PathCheck refusals[] = {PathCheck::kBadName, PathCheck::kBadTarget,
                                PathCheck::kUnknownMacro, PathCheck::kNoBase, PathCheck::kTooLong};
  std::set<PacError> errors;
  for (PathCheck check : refusals) {
    PacError error = FromPathCheck(check);
    EXPECT_NE(error, PacError::kNone) << PathCheckText(check);
    EXPECT_STREQ(PacErrorText(error), PathCheckText(check));
    errors.insert(error);
  }
  EXPECT_EQ(errors.size(), std::size(refusals));
  for (int value = 0; value <= static_cast<int>(PacError::kNotWritten); ++value) {
    EXPECT_STRNE(PacErrorText(static_cast<PacError>(value)), "unknown error") << value;
  }
}

}  // namespace
}  // namespace archive
