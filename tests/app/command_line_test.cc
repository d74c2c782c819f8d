// The command line as data: how a command line splits into arguments (the
// program's own token skipped, quoted or not, with blanks in its path or
// not) and which run mode the arguments choose.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;

constexpr char kProgram[] = "C:\\Program Files\\Kelsarin Setup\\setup.exe";

TEST(SplitArguments, Cases) {
  const struct {
    const char* line;
    Args expected;
  } cases[] = {
      {"setup.exe", {}},
      {"", {}},
      {"setup.exe /uninstall", {"/uninstall"}},
      {"  setup.exe \t /uninstall  ", {"/uninstall"}},
      // Quoted program paths, with and without blanks.
      {"\"C:\\Program Files\\Kelsarin Setup\\setup.exe\" /uninstall", {"/uninstall"}},
      {"\"C:\\Setup\\setup.exe\" \"/uninstall\"", {"/uninstall"}},
      // The program's full path unquoted, with blanks: nothing of it is an
      // argument, whatever the letter case the launcher used.
      {"C:\\Program Files\\Kelsarin Setup\\setup.exe /uninstall", {"/uninstall"}},
      {"c:\\PROGRAM FILES\\kelsarin setup\\SETUP.EXE /uninstall", {"/uninstall"}},
      {"C:\\Program Files\\Kelsarin Setup\\setup.exe", {}},
      // A relative path with blanks, with or without the extension.
      {"Kelsarin Setup\\setup.exe /uninstall", {"/uninstall"}},
      {"..\\Kelsarin Setup\\setup /update=abc C:\\log file.txt",
       {"/update=abc", "C:\\log", "file.txt"}},
      {"C:\\\"Program Files\"\\Kelsarin Setup\\setup.exe /uninstall", {"/uninstall"}},
      // A program token that does not name the program: its first word, and
      // an option never belongs to a path.
      {"launcher /uninstall", {"/uninstall"}},
      {"launcher x /update=a C:\\logs\\setup.exe", {"x", "/update=a", "C:\\logs\\setup.exe"}},
      // Quotes group blanks, also inside a word, and are removed.
      {"setup.exe \"/update=two words\" \"C:\\My Logs\\update.log\"",
       {"/update=two words", "C:\\My Logs\\update.log"}},
      {"setup.exe a\"b c\"d", {"ab cd"}},
      {"setup.exe \"unclosed quote", {"unclosed quote"}},
      // An empty pair of quotes standing alone is skipped; control
      // characters separate.
      {"setup.exe \"\" /uninstall \"\"", {"/uninstall"}},
      {"setup.exe\x01/uninstall\x1f"
       "x",
       {"/uninstall", "x"}},
      {"\"\" setup.exe /uninstall", {"/uninstall"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitArguments(c.line, kProgram), c.expected) << c.line;
  }
}

TEST(ChooseRunMode, Cases) {
  const struct {
    Args arguments;
    RunMode mode;
    const char* update_text;
  } cases[] = {
      {{}, RunMode::kWizard, ""},
      {{"/uninstall"}, RunMode::kUninstall, ""},
      {{"/UNINSTALL"}, RunMode::kWizard, ""},
      {{"/uninstall", "more"}, RunMode::kWizard, ""},
      {{"/update=abc"}, RunMode::kWizard, ""},
      {{"/UPDATE=abc", "C:\\update.log"}, RunMode::kUpdate, "abc"},
      {{"/update=", "C:\\update.log"}, RunMode::kUpdate, ""},
      {{"/Update=x y", "C:\\update.log", "extra"}, RunMode::kUpdate, "x y"},
      {{"/update", "C:\\update.log"}, RunMode::kWizard, ""},
      {{"/upd", "C:\\update.log"}, RunMode::kWizard, ""},
      {{"x/update=abc", "C:\\update.log"}, RunMode::kWizard, ""},
  };
  for (const auto& c : cases) {
    const RunModeChoice choice = ChooseRunMode(c.arguments);
    EXPECT_EQ(choice.mode, c.mode) << testing::PrintToString(c.arguments);
    EXPECT_EQ(choice.update_text, c.update_text) << testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace app
