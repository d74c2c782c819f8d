// Path texts of the engine: parents, the product-folder test that guards
// the uninstaller, set-aside names and the shortcut's file name.
#include "install/install_paths.h"

#include <gtest/gtest.h>

#include <string>

#include "install/file_removal.h"
#include "platform/text.h"

namespace install {
namespace {

// ParentFolder ignores one trailing separator, then cuts after the separator before the last
// component. A drive root is its own parent, text with no separator comes back unchanged, and a
// UNC share keeps its server and share, as in \\s\h\x to \\s\h\.
TEST(InstallPathsTest, ParentFolder) {
  struct Case {
    const char* path;
    const char* parent;
  };
  for (const Case& c :
       {Case{"C:\\A\\B", "C:\\A\\"}, Case{"C:\\A\\B\\", "C:\\A\\"}, Case{"C:\\A\\", "C:\\"},
        Case{"C:\\", "C:\\"}, Case{"AB", "AB"}, Case{"ABCD", "ABCD"}, Case{"/tmp/x/", "/tmp/"},
        Case{"\\\\s\\h\\x", "\\\\s\\h\\"}}) {
    EXPECT_EQ(ParentFolder(c.path), c.parent) << c.path;
  }
}

// FitsPath accepts 259 characters and rejects 260. WithoutSeparator strips every trailing
// separator of either kind, but never the one right after a drive letter.
TEST(InstallPathsTest, PathsMustFit) {
  EXPECT_TRUE(FitsPath(std::string(259, 'x')));
  EXPECT_FALSE(FitsPath(std::string(260, 'x')));
  EXPECT_EQ(WithSeparator("C:\\A"), "C:\\A\\");
  EXPECT_EQ(WithSeparator("C:\\A\\"), "C:\\A\\");
  EXPECT_EQ(WithSeparator("/tmp/"), "/tmp/");
  EXPECT_EQ(WithoutSeparator("C:\\A\\/"), "C:\\A");
  EXPECT_EQ(WithoutSeparator("C:\\A"), "C:\\A");
  EXPECT_EQ(WithoutSeparator("C:\\"), "C:\\");
}

// A path is accepted only when its last two components are the two product folder names, matched
// without regard to case, under a non-empty parent. A trailing separator is optional. Relative
// paths, . or .. components, empty components, wildcard or quote characters, extra components and
// over-long paths are refused.
TEST(InstallPathsTest, OnlyTheProductsOwnFolderIsAccepted) {
#ifdef _WIN32
  // Outside Windows a slash-rooted prefix is used so the same cases run; mixed separators are
  // accepted either way.
  const std::string root = "C:\\Program Files\\";
#else
  const std::string root = "/opt/Program Files/";
#endif
  for (const std::string& folder :
       {root + "Kelsarin\\Halvane Enterprise\\", root + "kelsarin\\HALVANE ENTERPRISE",
        root + "Kelsarin/Halvane Enterprise/", root + "x y\\Kelsarin\\Halvane Enterprise\\"}) {
    EXPECT_TRUE(IsProductFolder(folder)) << folder;
  }
  for (const std::string& folder :
       {std::string(), std::string("Kelsarin\\Halvane Enterprise\\"),
        std::string("Program Files\\Kelsarin\\Halvane Enterprise\\"), root, root + "Kelsarin\\",
        root + "Halvane Enterprise\\", root + "Kelsarin\\Other\\",
        root + "Kelsarin\\Halvane Enterprise\\x\\", root + "..\\Kelsarin\\Halvane Enterprise\\",
        root + ".\\Kelsarin\\Halvane Enterprise", root + "a\\\\Kelsarin\\Halvane Enterprise",
        root + "*\\Kelsarin\\Halvane Enterprise", root + "a\"b\\Kelsarin\\Halvane Enterprise",
        root + std::string(240, 'x') + "\\Kelsarin\\Halvane Enterprise"}) {
    EXPECT_FALSE(IsProductFolder(folder)) << folder;
  }
}

// ShortcutFileName removes characters a file name cannot hold, separators included, so a name
// cannot reach into another folder. It trims spaces and dots at both ends. When nothing is left,
// or the result is a reserved device name with or without an extension, it falls back to a fixed
// default. COM without a digit, and LPT inside a longer name, are kept.
TEST(InstallPathsTest, ShortcutFileNames) {
  struct Case {
    std::string name;
    std::string file;
  };
  for (const Case& c : {
           Case{"Halvane Console", "Halvane Console"},
           Case{"Halvane: Console/Admin*?", "Halvane ConsoleAdmin"},
           Case{"..\\..\\Startup\\evil", "....Startupevil"},
           Case{"  Console.  ", "Console"},
           Case{"a<b>c|d\"e\tf", "abcdef"},
           Case{"", "Halvane Enterprise"},
           Case{" . ", "Halvane Enterprise"},
           Case{"\\/:*?", "Halvane Enterprise"},
           Case{"CON", "Halvane Enterprise"},
           Case{"nul.txt", "Halvane Enterprise"},
           Case{"Com3", "Halvane Enterprise"},
           Case{"COM", "COM"},
           Case{"Console LPT", "Console LPT"},
       }) {
    EXPECT_EQ(ShortcutFileName(c.name, 1252), c.file) << c.name;
  }
}

// In code page 932 "\x83\x5C" is one character whose second byte is the
// separator's; in 1252 the same bytes are two characters, one a separator.
TEST(InstallPathsTest, TwoByteCharactersStayWhole) {
  // Katakana so has 0x5C as its trail byte, so in code page 932 it must get past the separator
  // filter unchanged.
  const std::string software = "\x83\x5C\x83\x74\x83\x67";  // katakana "so fu to"
  EXPECT_EQ(ShortcutFileName("Halvane " + software, 932), "Halvane " + software);
  EXPECT_EQ(ShortcutFileName(software + "\\x", 932), software + "x");
  // A lead byte at the end with no trail byte after it is dropped.
  EXPECT_EQ(ShortcutFileName("x\x83", 932), "x");
  // In 1252 the 0x5C is a separator on its own and is removed, while the 0x83 before it stays.
  EXPECT_EQ(ShortcutFileName(software, 1252), "\x83\x83\x74\x83\x67");
}

// Leftover names end in .~del, in .~del followed by one digit from 2 to 9, or in .~new, compared
// without regard to case. .~del1, two digits, letters after del, and names without the dot do not
// count.
TEST(InstallPathsTest, SetAsideNames) {
  for (const char* name :
       {"hvadmin5.exe.~del", "hvadmin5.exe.~DEL2", "x.~del9", "Hvpkgwks.dxp.~new"}) {
    EXPECT_TRUE(IsLeftoverName(name)) << name;
  }
  for (const char* name :
       {"hvadmin5.exe", "x.~del1", "x.~del10", "x.~delta", "~del.bat", "x~del"}) {
    EXPECT_FALSE(IsLeftoverName(name)) << name;
  }
}

}  // namespace
}  // namespace install
