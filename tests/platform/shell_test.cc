// Shortcut files written and read back through the platform's shell (the
// shell-link service under Wine, a text file natively), and the start-menu
// folders it reports.
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/env.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

TEST(ShellTest, ShortcutRoundTrips) {
  test_support::TempFolder folder;
  const std::string link_path = folder.Path("Console.lnk");
  // The target path contains a space, so the stored form must keep it whole to read back equal.
  const std::string target = Env::Default()->TempPath() + "Some Folder\\program.exe";
  // A shortcut is saved from a target and a description, and ReadShellLink must return both
  // unchanged; kShellDone is the success result.
  ASSERT_EQ(Shell::Default()->SaveShellLink(link_path, {target, "Kelsarin Corporation"}),
            kShellDone);
  ShellLink link;
  ASSERT_EQ(Shell::Default()->ReadShellLink(link_path, &link), kShellDone);
  EXPECT_EQ(link.target, target);
  EXPECT_EQ(link.description, "Kelsarin Corporation");

  // Saving again replaces the file.
  ASSERT_EQ(Shell::Default()->SaveShellLink(link_path, {target + "x", "Other"}), kShellDone);
  // Reading into the same ShellLink must replace both fields with the new target and description.
  ASSERT_EQ(Shell::Default()->ReadShellLink(link_path, &link), kShellDone);
  EXPECT_EQ(link.target, target + "x");
  EXPECT_EQ(link.description, "Other");
}

TEST(ShellTest, LinkInAMissingFolderFails) {
  test_support::TempFolder folder;
  // The "none" folder is never created and SaveShellLink does not create it; failures are negative
  // ShellResult values, so any failure code passes.
  ShellResult result =
      Shell::Default()->SaveShellLink(folder.Path("none\\x.lnk"), {"C:\\x.exe", "d"});
  EXPECT_LT(result, 0);
  ShellLink link;
  EXPECT_LT(Shell::Default()->ReadShellLink(folder.Path("absent.lnk"), &link), 0);
}

TEST(ShellTest, ProgramsFolders) {
#ifndef _WIN32
  // Off Windows the user's Programs folder comes from TR_PROGRAMS and the all-users one from
  // TR_COMMON_PROGRAMS, which is unset here so that request must fail.
  setenv("TR_PROGRAMS", "/tmp/programs/", 1);
  unsetenv("TR_COMMON_PROGRAMS");
#endif
  std::string folder;
  ASSERT_EQ(Shell::Default()->SpecialFolder(kCsidlPrograms, &folder), kErrorSuccess);
  EXPECT_NE(folder.back(), '\\');
  EXPECT_NE(folder.back(), '/');
#ifdef _WIN32
  // On Windows the folder must exist as a directory and differ from the all-users Programs folder.
  EXPECT_NE(Env::Default()->GetFileAttributes(folder) & kAttributeDirectory, 0u) << folder;
  std::string common;
  ASSERT_EQ(Shell::Default()->SpecialFolder(kCsidlCommonPrograms, &common), kErrorSuccess);
  EXPECT_NE(common, folder);
#else
  // The trailing slash given in TR_PROGRAMS is dropped, and the failed request for the common
  // folder leaves the output empty.
  EXPECT_EQ(folder, "/tmp/programs");
  EXPECT_EQ(Shell::Default()->SpecialFolder(kCsidlCommonPrograms, &folder), kErrorPathNotFound);
  EXPECT_TRUE(folder.empty());
  unsetenv("TR_PROGRAMS");
#endif
  // An unknown folder id fails on every platform.
  EXPECT_NE(Shell::Default()->SpecialFolder(12345, &folder), kErrorSuccess);
}

}  // namespace
}  // namespace platform
