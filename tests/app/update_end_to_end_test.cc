// The shipped setup program's unattended update, for real under Wine, as a
// deployment tool runs it: setup.exe of the shipped build (or a signed copy
// of it, TR_SHIPPED_SETUP_SIGNED set), copied into a
// folder whose name has blanks, started with "/update=" and a text with
// blanks and a log path with blanks. Then what an administrator would look
// at: the exit code, the installed files against the payload inside
// setup.exe, the tags in both programs read back with the container layer,
// the command line the administrator program's stand-in recorded beside
// itself, and the log file, line by line after what it held before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/tr_tag.h"
#include "app/update_checks.h"
#include "app/update_log.h"
#include "app/update_payload.h"
#include "app/update_run.h"
#include "archive/dex_pac.h"
#include "install/ry_install_admin.h"
#include "install/ry_install_files.h"
#include "install/system_folders.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "support/temp_folder.h"

namespace app {
namespace {

using app_test::Bytes;

// The local times from `first` to `last`, second by second.
std::vector<platform::LocalTime> SecondsBetween(platform::LocalTime first,
                                                platform::LocalTime last) {
  auto to_time = [](const platform::LocalTime& t) {
    std::tm fields = {};
    fields.tm_year = t.year - 1900;
    fields.tm_mon = t.month - 1;
    fields.tm_mday = t.day;
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
    fields.tm_isdst = -1;
    return std::mktime(&fields);
  };
  std::vector<platform::LocalTime> times;
  for (std::time_t second = to_time(first); second <= to_time(last); ++second) {
    std::tm* fields = std::localtime(&second);
    if (fields == nullptr) break;
    times.push_back(
        {static_cast<uint16_t>(fields->tm_year + 1900), static_cast<uint16_t>(fields->tm_mon + 1),
         static_cast<uint16_t>(fields->tm_mday), static_cast<uint16_t>(fields->tm_hour),
         static_cast<uint16_t>(fields->tm_min), static_cast<uint16_t>(fields->tm_sec), 1});
  }
  return times;
}

class UpdateEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shipped = std::getenv("TR_SHIPPED_SETUP");
    ASSERT_NE(shipped, nullptr) << "TR_SHIPPED_SETUP names the shipped setup.exe";
    ASSERT_FALSE(scratch_.Path().empty());
    const char* program_files =
        install::ProgramFilesFolder(platform::Registry::Default(), install::MachineRoot);
    ASSERT_NE(program_files, nullptr);
    program_files_ = program_files;
    install_folder_ = program_files_ + "\\Kelsarin\\Halvane Enterprise\\";
    std::string media = scratch_.Path() + "\\setup media";
    ASSERT_TRUE(app_test::MakeFolders(env_, media));
    setup_ = media + "\\setup.exe";
    ASSERT_EQ(env_->CopyFile(shipped, setup_, false), platform::kErrorSuccess) << shipped;
    // A signed setup program carries its package before its signature.
    if (std::getenv("TR_SHIPPED_SETUP_SIGNED") != nullptr) {
      ASSERT_TRUE(archive::TRDex(setup_, "", 0, env_).BeforeSignature()) << shipped;
    }
    RemoveInstallation();
  }

  void TearDown() override { RemoveInstallation(); }

  void RemoveInstallation() {
    env_->DeleteFile(install_folder_ + kRecordName);
    {
      install::RyInstallFiles files(setup_, install::kSidePackageName);
      install::RyInstallAdmin(&files).Uninstall("", "", "");
    }
    app_test::RemoveTree(env_, program_files_ + "\\Kelsarin\\Halvane Enterprise");
    env_->RemoveDirectory(program_files_ + "\\Kelsarin");
  }

  // Waits up to 30 seconds for `path` to exist with content.
  Bytes AwaitFile(const std::string& path) {
    for (int i = 0; i < 300; ++i) {
      Bytes bytes = test_support::ReadWholeFile(env_, path);
      if (!bytes.empty()) return bytes;
      platform::SleepFor(100);
    }
    return Bytes();
  }

  // Where the administrator program's stand-in records its command line.
  static constexpr char kRecordName[] = "hvadmin5.cmdline.txt";

  platform::Env* env_ = platform::Env::Default();
  app_test::ScratchFolder scratch_{platform::Env::Default()};
  std::string program_files_;
  std::string install_folder_;
  std::string setup_;
};

TEST_F(UpdateEndToEndTest, SetupProgramUpdatesTagsStartsTheAdministratorProgramAndLogs) {
  std::string log_folder = scratch_.Path() + "\\log folder";
  ASSERT_TRUE(app_test::MakeFolders(env_, log_folder));
  std::string log = log_folder + "\\update log.txt";
  ASSERT_TRUE(app_test::WriteFile(env_, log, app_test::BytesOf("earlier line\r\n")));

  platform::ProcessStart start;
  start.application = setup_;
  start.command_line = QuoteArgument(setup_) + " " + QuoteArgument("/update=ACME site 42") + " " +
                       QuoteArgument(log);
  platform::LocalTime before = env_->CurrentLocalTime();
  std::unique_ptr<platform::Process> setup;
  ASSERT_EQ(platform::Processes::Default()->Start(start, &setup), platform::kErrorSuccess);
  uint32_t exit_code = 0xFFFF;
  ASSERT_EQ(setup->Wait(180000, &exit_code), platform::kErrorSuccess);
  platform::LocalTime after = env_->CurrentLocalTime();
  EXPECT_EQ(exit_code, 0u);

  // Every file the install copies as it is equals its payload member; the
  // two tagged programs keep every byte before their containers.
  archive::TRDexPac payload(setup_, "", env_);
  ASSERT_TRUE(payload.OpenRead());
  std::string unpacked = scratch_.Path() + "\\payload\\";
  ASSERT_TRUE(app_test::MakeFolders(env_, unpacked));
  const std::set<std::string> changed_by_install = {
      "hvadmin5.exe",         "HVC.exe",      "Hvpkgwks.dxp", "HV5ServerServiceManager.exe",
      "HV5ServerService.exe", "AdminInst.sil"};
  for (size_t i = 0; i < payload.ItemCount(); ++i) {
    std::string name = payload.Item(i).NameText();
    ASSERT_TRUE(payload.ExtractAt(i, unpacked)) << name;
    if (changed_by_install.count(name)) continue;
    EXPECT_EQ(test_support::ReadWholeFile(env_, install_folder_ + name),
              test_support::ReadWholeFile(env_, unpacked + name))
        << name;
  }
  payload.Close();
  for (const char* program : {"HVC.exe", "hvadmin5.exe"}) {
    Bytes original = test_support::ReadWholeFile(env_, unpacked + program);
    uint32_t own_bytes = archive::TRDex(unpacked + program, "", 0, env_).StartOffset();
    if (own_bytes == 0) own_bytes = static_cast<uint32_t>(original.size());
    Bytes installed = test_support::ReadWholeFile(env_, install_folder_ + program);
    ASSERT_GE(installed.size(), own_bytes) << program;
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + own_bytes, installed.begin()))
        << program;
    EXPECT_EQ(app_test::StoredTag(env_, install_folder_ + program), EncodeTagRecord("ACME site 42"))
        << program;
  }

  // The administrator program received both paths quoted.
  std::string administrator = install_folder_ + "hvadmin5.exe";
  EXPECT_EQ(app_test::TextOf(AwaitFile(install_folder_ + kRecordName)),
            "\"" + administrator + "\" /update \"" + log + "\"");

  // The log gained one framed report after what it held; its date line is
  // a moment of the run in the user's formats.
  std::vector<std::string> lines = app_test::LogLines(env_, log);
  ASSERT_EQ(lines.size(), 10u);
  std::set<std::string> moments;
  for (const platform::LocalTime& moment : SecondsBetween(before, after)) {
    moments.insert(LogDateTimeLine(env_, moment));
  }
  EXPECT_TRUE(moments.count(lines[4])) << lines[4];
  std::vector<std::string> expected = {"earlier line"};
  for (const std::string& line :
       app_test::ReportLines(lines[4], {"IDS_13", "IDS_15", "IDS_19", "IDS_21"})) {
    expected.push_back(line);
  }
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace app
