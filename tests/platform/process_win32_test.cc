// Starting programs on Windows: the program is named by its full path, the
// command line reaches it as given, a suspended start runs only once
// resumed, and a missing program is an error, not a search elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/process.h"

namespace platform {
namespace {

std::string CommandInterpreter() { return Env::Default()->SystemFolder() + "\\cmd.exe"; }

TEST(ProcessWin32Test, RunsTheNamedProgramWithItsCommandLine) {
  ProcessStart start;
  start.application = CommandInterpreter();
  start.command_line = "\"" + start.application + "\" /c exit 7";
  start.no_window = true;
  std::unique_ptr<Process> process;
  ASSERT_EQ(Processes::Default()->Start(start, &process), kErrorSuccess);
  uint32_t exit_code = 0;
  ASSERT_EQ(process->Wait(30000, &exit_code), kErrorSuccess);
  EXPECT_EQ(exit_code, 7u);
}

TEST(ProcessWin32Test, SuspendedProcessRunsOnlyWhenResumed) {
  ProcessStart start;
  start.application = CommandInterpreter();
  start.command_line = "cmd /c exit 3";
  start.suspended = true;
  start.no_window = true;
  std::unique_ptr<Process> process;
  ASSERT_EQ(Processes::Default()->Start(start, &process), kErrorSuccess);
  uint32_t exit_code = 0;
  EXPECT_EQ(process->Wait(300, &exit_code), kErrorTimeout);
  ASSERT_EQ(process->Resume(), kErrorSuccess);
  ASSERT_EQ(process->Wait(30000, &exit_code), kErrorSuccess);
  EXPECT_EQ(exit_code, 3u);
}

TEST(ProcessWin32Test, MissingProgramIsAnError) {
  ProcessStart start;
  start.application = Env::Default()->TempPath() + "no_such_program_here.exe";
  start.command_line = "cmd /c exit 0";
  std::unique_ptr<Process> process;
  EXPECT_NE(Processes::Default()->Start(start, &process), kErrorSuccess);
  EXPECT_EQ(process, nullptr);
}

}  // namespace
}  // namespace platform
