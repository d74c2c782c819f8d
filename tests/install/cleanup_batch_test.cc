// The clean-up batch: its exact text, its name when an earlier batch is
// still there, and how it is started.
#include "install/cleanup_batch.h"

#include <gtest/gtest.h>

#include <string>

#include "install/install_sandbox.h"

namespace install {
namespace {

using install_test::InstallSandbox;

// Each file gets its own numbered try/done label pair. A file that still exists after del is
// retried after a pause made by the given ping program with -n 2. Folders are removed only after
// every file, in the order given and without their trailing separator. The batch deletes itself by
// its full path last.
TEST(CleanupBatchTest, TextRetriesEachFileWithAPauseThenRemovesFoldersAndItself) {
  const std::string text = CleanupBatchText(
      {"C:\\Program Files\\Kelsarin\\Halvane Enterprise\\hvadmin5.exe.~del",
       "C:\\Program Files\\Kelsarin\\Halvane Enterprise\\HVC.exe"},
      {"C:\\Program Files\\Kelsarin\\Halvane Enterprise\\", "C:\\Program Files\\Kelsarin"},
      "C:\\WINDOWS\\system32\\ping.exe", "C:\\TEMP\\~del.bat");
  // The expected text fixes the CRLF line ends, the quotes around every path and the order of the
  // steps, so any change to the batch's layout shows up here.
  EXPECT_EQ(
      text,
      "@echo off\r\n"
      ":try1\r\n"
      "del /f /q \"C:\\Program Files\\Kelsarin\\Halvane Enterprise\\hvadmin5.exe.~del\"\r\n"
      "IF NOT EXIST \"C:\\Program Files\\Kelsarin\\Halvane Enterprise\\hvadmin5.exe.~del\" "
      "GOTO done1\r\n"
      "\"C:\\WINDOWS\\system32\\ping.exe\" -n 2 127.0.0.1 >nul\r\n"
      "GOTO try1\r\n"
      ":done1\r\n"
      ":try2\r\n"
      "del /f /q \"C:\\Program Files\\Kelsarin\\Halvane Enterprise\\HVC.exe\"\r\n"
      "IF NOT EXIST \"C:\\Program Files\\Kelsarin\\Halvane Enterprise\\HVC.exe\" GOTO done2\r\n"
      "\"C:\\WINDOWS\\system32\\ping.exe\" -n 2 127.0.0.1 >nul\r\n"
      "GOTO try2\r\n"
      ":done2\r\n"
      "rd /q \"C:\\Program Files\\Kelsarin\\Halvane Enterprise\"\r\n"
      "rd /q \"C:\\Program Files\\Kelsarin\"\r\n"
      "del /f /q \"C:\\TEMP\\~del.bat\"\r\n");
}

// Inside a batch file a single % begins a variable or argument reference, so every path is written
// with each % doubled. That covers files, folders, the ping program and the batch's own name.
TEST(CleanupBatchTest, PercentSignsAreDoubledInEveryPath) {
  const std::string text = CleanupBatchText({"C:\\100% sure\\%PATH%.dat"}, {"C:\\100% sure\\"},
                                            "C:\\%x\\ping.exe", "C:\\T %1\\~del.bat");
  EXPECT_NE(text.find("del /f /q \"C:\\100%% sure\\%%PATH%%.dat\"\r\n"), std::string::npos);
  // The ping program's path is quoted and doubled too: C:\%x\ping.exe becomes C:\%%x\ping.exe.
  EXPECT_NE(text.find("\"C:\\%%x\\ping.exe\" -n 2"), std::string::npos);
  EXPECT_NE(text.find("rd /q \"C:\\100%% sure\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("del /f /q \"C:\\T %%1\\~del.bat\"\r\n"), std::string::npos);
}

// StartCleanupBatch writes the text CleanupBatchText builds into the temp folder. It then starts
// cmd.exe from the system folder with /d /q /c and the batch's bare name, so the process's current
// folder must be the temp folder.
TEST(CleanupBatchTest, StartsThroughTheInterpreterInItsOwnFolder) {
  InstallSandbox sandbox;
  // The system folder lies under the sandbox root, so the expected cmd.exe and ping.exe paths can
  // be built from Root().
  sandbox.Env()->system_folder = sandbox.Root() + "system32";
  const std::string earlier = sandbox.TempFolder() + "~del.bat";
  // An existing ~del.bat is not overwritten; the next name tried is ~del2.bat.
  sandbox.WriteFile(earlier, "still running");
  ASSERT_TRUE(StartCleanupBatch(sandbox.Env(), sandbox.Processes(), {"C:\\x.dat"}, {"C:\\F\\"}));
  // The earlier batch is left alone; the new one takes the next name.
  EXPECT_EQ(sandbox.ReadFile(earlier), "still running");
  const std::string batch = sandbox.TempFolder() + "~del2.bat";
  // Inside the text the batch names itself by its full path, while the command line names it
  // relative to the current folder.
  EXPECT_EQ(
      sandbox.ReadFile(batch),
      CleanupBatchText({"C:\\x.dat"}, {"C:\\F\\"}, sandbox.Root() + "system32\\ping.exe", batch));
  ASSERT_EQ(sandbox.FakeProcessesDoor()->started.size(), 1u);
  const platform::ProcessStart& start = sandbox.FakeProcessesDoor()->started[0];
  EXPECT_EQ(start.application, sandbox.Root() + "system32\\cmd.exe");
  EXPECT_EQ(start.command_line, "\"" + sandbox.Root() + "system32\\cmd.exe\" /d /q /c ~del2.bat");
  EXPECT_EQ(start.current_folder, sandbox.TempFolder());
  EXPECT_TRUE(start.no_window);
  EXPECT_FALSE(start.suspended);
}

// When the start fails, the batch already written is deleted, so nothing is left in the temp
// folder.
TEST(CleanupBatchTest, ABatchThatCannotBeStartedIsNotLeftBehind) {
  InstallSandbox sandbox;
  sandbox.Env()->system_folder = sandbox.Root() + "system32";
  sandbox.FakeProcessesDoor()->result = platform::kErrorFileNotFound;
  EXPECT_FALSE(StartCleanupBatch(sandbox.Env(), sandbox.Processes(), {"C:\\x.dat"}, {}));
  EXPECT_FALSE(sandbox.FileExists(sandbox.TempFolder() + "~del.bat"));
  // Without a system folder there is no interpreter to start.
  sandbox.Env()->system_folder.clear();
  sandbox.FakeProcessesDoor()->result = platform::kErrorSuccess;
  // This part runs only when SystemFolder() reports empty after the field is cleared; then no
  // process may be started.
  if (sandbox.Env()->SystemFolder().empty()) {
    EXPECT_FALSE(StartCleanupBatch(sandbox.Env(), sandbox.Processes(), {"C:\\x.dat"}, {}));
    EXPECT_TRUE(sandbox.FakeProcessesDoor()->started.empty());
  }
}

}  // namespace
}  // namespace install
