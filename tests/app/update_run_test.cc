// The administrator program's command line: both paths quoted so that a
// path with blanks reaches the program as one argument and a program
// planted at the path's first word is never run, and the log path only
// when the update run writes a log.
#include "app/update_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_split.h"

namespace app {
namespace {

const std::string kProgram = "C:\\Program Files\\Kelsarin\\Halvane Enterprise\\hvadmin5.exe";

TEST(AdministratorCommandLineTest, QuotedPathsAndTheLogOnlyWithTwoArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::string command_line;
  };
  const Case cases[] = {
      {{"/update=ACME", "C:\\update.log"}, "\"" + kProgram + "\" /update \"C:\\update.log\""},
      {{"/update=", "C:\\log dir\\update log.txt"},
       "\"" + kProgram + "\" /update \"C:\\log dir\\update log.txt\""},
      {{"/update=ACME", "C:\\update.log", "third"}, "\"" + kProgram + "\" /update"},
      {{"/update=ACME"}, "\"" + kProgram + "\" /update"},
      {{"/update=ACME", "C:\\logs\\"}, "\"" + kProgram + "\" /update \"C:\\logs\\\\\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdministratorCommandLine(kProgram, c.arguments), c.command_line);
  }
}

TEST(QuoteArgumentTest, TheStartedProgramReadsEveryArgumentBack) {
  const std::string arguments[] = {
      "",
      "plain",
      "C:\\log dir\\update log.txt",
      "C:\\logs\\",
      "ends with two\\\\",
      "a \"quoted\" word",
      "backslash before \\\"quote",
      "\ttab and  two blanks",
  };
  for (const std::string& argument : arguments) {
    std::string command_line = QuoteArgument(kProgram) + " " + QuoteArgument(argument);
    EXPECT_EQ(app_test::SplitLikeCRuntime(command_line),
              (std::vector<std::string>{kProgram, argument}))
        << command_line;
  }
  EXPECT_EQ(QuoteArgument("C:\\a b\\c.txt"), "\"C:\\a b\\c.txt\"");
}

TEST(SplitLikeCRuntimeTest, KnownSplits) {
  EXPECT_EQ(app_test::SplitLikeCRuntime("a  b\t\"c d\" e\"f g\"h \"\""),
            (std::vector<std::string>{"a", "b", "c d", "ef gh", ""}));
  EXPECT_EQ(app_test::SplitLikeCRuntime("a\\\\\\\"b c\\d"),
            (std::vector<std::string>{"a\\\"b", "c\\d"}));
  EXPECT_TRUE(app_test::SplitLikeCRuntime("   ").empty());
}

}  // namespace
}  // namespace app
