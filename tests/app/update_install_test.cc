// The update run over the install engine, as a deployment tool meets it:
// a setup program carrying its payload, the run with its command-line
// arguments, then what stands on disk, the tags in both programs read back
// with the container layer, the program started and the arguments it
// received, the log file line by line, the boxes and the exit code. The
// same tests run natively (in-memory registry, simulated starts) and under
// Wine (the machine's registry, program-files folder and processes).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/exit_codes.h"
#include "app/tr_tag.h"
#include "app/update_checks.h"
#include "app/update_doors.h"
#include "app/update_log.h"
#include "app/update_payload.h"
#include "app/update_run.h"
#include "archive/dex_pac.h"
#include "install/ry_install_admin.h"
#include "install/ry_install_files.h"
#include "install/system_folders.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace app {
namespace {

using app_test::Bytes;
using app_test::BytesOf;
using app_test::CatalogueText;
using app_test::TextOf;

// The moment the runs of these tests start at.
const platform::LocalTime kRunTime{2024, 3, 7, 9, 5, 4, 0};
// The message that the setup file is damaged and nothing was changed.
constexpr std::string_view kKeyDamagedPayload = "DAMAGED_SETUP";

// The Env of the run itself: a standing clock, and writes refused where a
// test asks.
class RunEnv : public app_test::WriteRefusingEnv {
 public:
  // Writes are refused through WriteRefusingEnv, as for the engine, but this Env is the one handed
  // to the run itself.
  explicit RunEnv(platform::Env* target) : WriteRefusingEnv(target) {}
  // The clock stands still, so every report the run writes has the date line that Report builds
  // from kRunTime.
  platform::LocalTime CurrentLocalTime() override { return kRunTime; }
};

// A box the run showed, with the log file as it was at that moment.
struct ShownBox {
  std::string text;
  // The log as it was when the box appeared; comparing it with ReportText shows that the report
  // was complete before the box was shown.
  std::string log_then;
};

class UpdateInstallTest : public ::testing::Test {
 protected:
  // All three take the address of `fault_env_`, which is declared before them and therefore
  // already constructed when they are.
  UpdateInstallTest() : engine_env_(&fault_env_), run_env_(&fault_env_), scratch_(&fault_env_) {}

  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    // On the native doors this creates the program-files folder in the scratch folder and the
    // registry value that ProgramFilesFolder reads just below.
    doors_ = app_test::SystemDoors::Make(&fault_env_, scratch_.Path());
    // Every start, whether made by the run or by the uninstall, passes through the recorder.
    processes_ = std::make_unique<app_test::RecordingProcesses>(doors_->Processes(), &fault_env_);
    const char* program_files =
        install::ProgramFilesFolder(doors_->Registry(), install::MachineRoot);
    ASSERT_NE(program_files, nullptr);
    program_files_ = program_files;
    install_folder_ = program_files_ + "\\Kelsarin\\Halvane Enterprise\\";
    setup_path_ = scratch_.Path() + "\\setup media\\setup.exe";
    ASSERT_TRUE(app_test::MakeFolders(&fault_env_, scratch_.Path() + "\\setup media"));
    log_path_ = scratch_.Path() + "\\update.log";
    // Clears anything a previous run left in the install folder before this test writes its setup
    // program.
    RemoveInstallation();
    recorder_ = doors_->ArgumentsRecorder();
    ASSERT_FALSE(recorder_.empty());
    // The argument recorder becomes the administrator program, so a start of that program leaves a
    // record of its arguments.
    WritePayload(recorder_);
  }

  void TearDown() override {
    // Programs the run let run are waited for before the uninstall removes their folder.
    EXPECT_TRUE(processes_->WaitForResumed());
    RemoveInstallation();
  }

  // A setup program whose administrator program is `administrator`.
  void WritePayload(const Bytes& administrator) {
    // `payload_` keeps exactly what the setup program carries, for PayloadBytes and
    // ExpectPlainFilesInstalled to compare against.
    payload_ = app_test::UpdatePayload(&fault_env_, scratch_.Path(), administrator);
    ASSERT_TRUE(app_test::WriteSetupProgram(&fault_env_, setup_path_, scratch_.Path(), payload_));
  }

  // The engine's silent removal, then whatever is left of the folders.
  void RemoveInstallation() {
    // The recorder's record beside the administrator program is deleted by name before the
    // removal.
    fault_env_.DeleteFile(AdministratorPath() + ".args");
    {
      // The engine uses the same registry, shell and recording processes as the run; the block
      // makes both objects end before the leftover folders are removed.
      install::RyInstallFiles files(setup_path_, install::kSidePackageName, &fault_env_,
                                    doors_->Registry());
      install::RyInstallAdmin(&files, doors_->Shell(), processes_.get()).Uninstall("", "", "");
    }
    app_test::RemoveTree(&fault_env_, program_files_ + "\\Kelsarin\\Halvane Enterprise");
    fault_env_.RemoveDirectory(program_files_ + "\\Kelsarin");
  }

  // Runs the update with the command-line arguments after argument 0.
  int Run(const std::vector<std::string>& arguments) {
    // The engine reads and writes through `engine_env_`, so a refusal set there fails the install
    // itself, while a refusal on `run_env_` only hits the run's own writes such as tagging.
    install::RyInstallFiles files(setup_path_, install::kSidePackageName, &engine_env_,
                                  doors_->Registry());
    return RunOver(&files, arguments);
  }

  int RunOver(install::RyInstallFiles* files, const std::vector<std::string>& arguments) {
    UpdateRunContext context;
    context.files = files;
    // Drops the eight characters of "/update=" in either case, so "/update=ACME site 42" gives
    // "ACME site 42" and "/update=" gives an empty text; `arguments` must hold at least one
    // element of at least eight characters.
    context.update_text = arguments[0].substr(8);
    context.arguments = arguments;
    context.text = CatalogueText;
    // `arguments` is captured by copy; with no second argument the log path is empty.
    context.show_box = [this, arguments](const std::string& text) {
      std::string log = arguments.size() > 1 ? arguments[1] : "";
      boxes_.push_back({text, TextOf(test_support::ReadWholeFile(&fault_env_, log))});
    };
    context.env = &run_env_;
    context.processes = processes_.get();
    context.shell = doors_->Shell();
    // The recorder snapshots the same log path that the run writes, so each resume records how far
    // the report had got.
    processes_->WatchLog(arguments.size() > 1 ? arguments[1] : "");
    return RunUpdate(context);
  }

  std::string AdministratorPath() const { return install_folder_ + "hvadmin5.exe"; }
  std::string ConsolePath() const { return install_folder_ + "HVC.exe"; }

  Bytes StoredTag(const std::string& path) { return app_test::StoredTag(&fault_env_, path); }

  // Gives empty bytes when no payload file has that name.
  Bytes PayloadBytes(const std::string& name) const {
    for (const app_test::PayloadFile& file : payload_) {
      if (file.name == name) return file.bytes;
    }
    return Bytes();
  }

  std::vector<std::string> LogLines(const std::string& path) {
    return app_test::LogLines(&fault_env_, path);
  }

  // The report of a run at kRunTime with `steps`.
  std::vector<std::string> Report(const std::vector<std::string>& steps) {
    // The date line uses the formats of `fault_env_` with kRunTime, the moment RunEnv's clock
    // reports.
    return app_test::ReportLines(LogDateTimeLine(&fault_env_, kRunTime), steps);
  }
  std::string ReportText(const std::vector<std::string>& steps) {
    return app_test::JoinLines(Report(steps));
  }

  // The installed files that the install copies as they are.
  void ExpectPlainFilesInstalled() {
    for (const app_test::PayloadFile& file : payload_) {
      // Skips the two tagged programs and every file whose name begins with "HV5ServerService"
      // (`rfind` at position 0 is a prefix test), since the install changes these.
      if (file.name == "hvadmin5.exe" || file.name == "HVC.exe" ||
          file.name.rfind("HV5ServerService", 0) == 0) {
        continue;
      }
      EXPECT_EQ(test_support::ReadWholeFile(&fault_env_, install_folder_ + file.name), file.bytes)
          << file.name;
    }
  }

  // The installation as the machine shows it: the install folder, the
  // start-menu folder and the product key's install-directory value.
  app_test::FolderSnapshot InstallationSnapshot() {
    app_test::FolderSnapshot snapshot = app_test::Snapshot(&fault_env_, install_folder_);
    std::string programs;
    // Start-menu entries are stored under a prefix so they cannot clash with install-folder names;
    // they are only added when the shell returns 0 for the folder.
    if (doors_->Shell()->SpecialFolder(platform::kCsidlPrograms, &programs) == 0) {
      for (const auto& entry : app_test::Snapshot(&fault_env_, programs + "\\Kelsarin")) {
        snapshot["<start menu>\\" + entry.first] = entry.second;
      }
    }
    char value[300] = {};
    // `size` leaves the last byte of `value` untouched, so the text stays NUL-ended even when the
    // value fills the buffer.
    uint32_t size = sizeof value - 1, type = platform::kRegSz;
    if (install::ReadRegistryValue(doors_->Registry(), install::MachineRoot,
                                   "Software\\Kelsarin\\Halvane Enterprise", "Install directory",
                                   value, &size, &type)) {
      // The value's type is recorded too, so a change of type also shows as a difference.
      snapshot["<registry>"] = {BytesOf(value), type};
    }
    return snapshot;
  }

  // `path` still begins with the bytes `prefix`.
  void ExpectStartsWith(const std::string& path, const Bytes& prefix) {
    Bytes bytes = test_support::ReadWholeFile(&fault_env_, path);
    // The assertion stops the test before the iterator arithmetic below could run past the end of
    // a shorter file.
    ASSERT_GE(bytes.size(), prefix.size()) << path;
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + prefix.size()), prefix) << path;
  }

  test_support::FaultEnv fault_env_;
  app_test::WriteRefusingEnv engine_env_;
  RunEnv run_env_;
  app_test::ScratchFolder scratch_;
  std::unique_ptr<app_test::SystemDoors> doors_;
  std::unique_ptr<app_test::RecordingProcesses> processes_;
  std::string program_files_;
  std::string install_folder_;
  std::string setup_path_;
  std::string log_path_;
  Bytes recorder_;
  std::vector<app_test::PayloadFile> payload_;
  std::vector<ShownBox> boxes_;
};

TEST_F(UpdateInstallTest, InstallsTagsStartsTheAdministratorProgramAndLogs) {
  ASSERT_EQ(Run({"/update=ACME site 42", log_path_}), kExitSuccess);

  ExpectPlainFilesInstalled();
  EXPECT_EQ(StoredTag(ConsolePath()), EncodeTagRecord("ACME site 42"));
  EXPECT_EQ(StoredTag(AdministratorPath()), EncodeTagRecord("ACME site 42"));
  // Tagging appends after the program's own bytes: the console program still starts with its
  // payload bytes, and the administrator program with the recorder's.
  ExpectStartsWith(ConsolePath(), PayloadBytes("HVC.exe"));
  ExpectStartsWith(AdministratorPath(), recorder_);
  // The administrator program's package keeps every member it was given.
  archive::TRDexPac package(AdministratorPath(), "", &fault_env_);
  ASSERT_TRUE(package.OpenRead());
  // Tagging kept the package's members, and each of them still verifies.
  EXPECT_TRUE(package.HasItem("hvadmin5.sil"));
  for (size_t i = 0; i < package.ItemCount(); ++i) EXPECT_TRUE(package.VerifyItem(i)) << i;
  package.Close();

  std::vector<std::string> steps = {"IDS_13", "IDS_15", "IDS_19", "IDS_21"};
  EXPECT_EQ(LogLines(log_path_), Report(steps));
  EXPECT_TRUE(boxes_.empty());

  ASSERT_EQ(processes_->Started().size(), 1u);
  const app_test::StartedProgram& started = processes_->Started()[0];
  EXPECT_EQ(started.start.application, AdministratorPath());
  EXPECT_EQ(started.start.command_line,
            "\"" + AdministratorPath() + "\" /update \"" + log_path_ + "\"");
  // The program was started suspended and only resumed afterwards, which is what lets
  // `log_when_resumed` show the whole report.
  EXPECT_TRUE(started.start.suspended);
  EXPECT_TRUE(started.resumed);
  // Let run only once its log was complete.
  EXPECT_EQ(started.log_when_resumed, ReportText(steps));
  // The recorder writes its record only when it runs, so the test waits before reading it.
  ASSERT_TRUE(processes_->WaitForResumed());
  EXPECT_EQ(app_test::RecordedArguments(&fault_env_, AdministratorPath()),
            (std::vector<std::string>{AdministratorPath(), "/update", log_path_}));
}

TEST_F(UpdateInstallTest, ReportsAreAppendedAfterEarlierContent) {
  ASSERT_TRUE(app_test::WriteFile(&fault_env_, log_path_, BytesOf("earlier line\r\n")));
  ASSERT_EQ(Run({"/update=first", log_path_}), kExitSuccess);
  // The first run's administrator program must have ended before the second install replaces the
  // files.
  ASSERT_TRUE(processes_->WaitForResumed());
  // The prefix is also accepted in upper case.
  ASSERT_EQ(Run({"/UPDATE=second", log_path_}), kExitSuccess);

  std::vector<std::string> report = Report({"IDS_13", "IDS_15", "IDS_19", "IDS_21"});
  std::vector<std::string> expected = {"earlier line"};
  expected.insert(expected.end(), report.begin(), report.end());
  // Both reports are identical, down to the date line, because RunEnv's clock stands at kRunTime.
  expected.insert(expected.end(), report.begin(), report.end());
  EXPECT_EQ(LogLines(log_path_), expected);
  EXPECT_EQ(StoredTag(ConsolePath()), EncodeTagRecord("second"));
  EXPECT_EQ(StoredTag(AdministratorPath()), EncodeTagRecord("second"));
}

TEST_F(UpdateInstallTest, EmptyUpdateTextIsATagOfTwelveBytes) {
  ASSERT_EQ(Run({"/update=", log_path_}), kExitSuccess);
  const Bytes empty_tag = {1, 0, 0, 0, 0xEF, 0x56, 0xAB, 0x78, 0, 0, 0, 0};
  // The same tag bytes must appear in both programs.
  EXPECT_EQ(StoredTag(ConsolePath()), empty_tag);
  EXPECT_EQ(StoredTag(AdministratorPath()), empty_tag);
  EXPECT_EQ(LogLines(log_path_), Report({"IDS_13", "IDS_15", "IDS_19", "IDS_21"}));
}

TEST_F(UpdateInstallTest, AThirdArgumentMeansNoLogAndNoLogPath) {
  ASSERT_EQ(Run({"/update=ACME", log_path_, "third"}), kExitSuccess);
  // With a third argument no log file is written, and the command line carries only "/update".
  EXPECT_EQ(fault_env_.GetFileAttributes(log_path_), platform::kInvalidAttributes);
  EXPECT_EQ(StoredTag(AdministratorPath()), EncodeTagRecord("ACME"));
  ASSERT_EQ(processes_->Started().size(), 1u);
  EXPECT_EQ(processes_->Started()[0].start.command_line, "\"" + AdministratorPath() + "\" /update");
  ASSERT_TRUE(processes_->WaitForResumed());
  EXPECT_EQ(app_test::RecordedArguments(&fault_env_, AdministratorPath()),
            (std::vector<std::string>{AdministratorPath(), "/update"}));
}

TEST_F(UpdateInstallTest, ALogPathWithBlanksArrivesAsOneArgument) {
  std::string folder = scratch_.Path() + "\\log folder";
  ASSERT_TRUE(app_test::MakeFolders(&fault_env_, folder));
  std::string log = folder + "\\update log.txt";
  ASSERT_EQ(Run({"/update=ACME", log}), kExitSuccess);
  EXPECT_EQ(LogLines(log), Report({"IDS_13", "IDS_15", "IDS_19", "IDS_21"}));
  ASSERT_TRUE(processes_->WaitForResumed());
  EXPECT_EQ(app_test::RecordedArguments(&fault_env_, AdministratorPath()),
            (std::vector<std::string>{AdministratorPath(), "/update", log}));
}

// A program planted where an unquoted path's first word ends ("C:\Program"
// of "C:\Program Files\...") is never run.
TEST_F(UpdateInstallTest, AProgramPlantedAtThePathsFirstWordIsNotRun) {
  // Cuts the install folder at its first blank: "C:\Program Files\..." gives "C:\Program", and the
  // planted program is "C:\Program.exe".
  std::string first_word = install_folder_.substr(0, install_folder_.find(' '));
  std::string planted = first_word + ".exe";
  ASSERT_TRUE(app_test::WriteFile(&fault_env_, planted, recorder_));
  ASSERT_EQ(Run({"/update=ACME", log_path_}), kExitSuccess);
  ASSERT_TRUE(processes_->WaitForResumed());
  // Three recorded arguments show that the real administrator program ran; the missing record
  // beside the first word shows that the planted one did not.
  EXPECT_EQ(app_test::RecordedArguments(&fault_env_, AdministratorPath()).size(), 3u);
  EXPECT_EQ(fault_env_.GetFileAttributes(first_word + ".args"), platform::kInvalidAttributes);
  // The planted file lies outside the install folder, so RemoveInstallation would not remove it.
  fault_env_.DeleteFile(first_word + ".args");
  fault_env_.DeleteFile(planted);
}

TEST_F(UpdateInstallTest, ADamagedPayloadLeavesTheEarlierInstallationInPlace) {
  ASSERT_EQ(Run({"/update=earlier", log_path_}), kExitSuccess);
  ASSERT_TRUE(processes_->WaitForResumed());
  app_test::FolderSnapshot before = InstallationSnapshot();
  ASSERT_TRUE(before.count("HVC.exe"));
  ASSERT_TRUE(before.count("<registry>"));
  ASSERT_TRUE(before.count("<start menu>\\Halvane Enterprise\\Halvane Enterprise.lnk"));

  // Damages the member whose bytes match the payload's HV5ConRaw.dat inside the setup program.
  ASSERT_TRUE(app_test::DamageMember(&fault_env_, setup_path_, PayloadBytes("HV5ConRaw.dat")));
  std::string log = scratch_.Path() + "\\damaged.log";
  // A fresh log keeps this run's report apart from the earlier run's report.
  EXPECT_EQ(Run({"/update=later", log}), kExitDamagedPayload);

  // Files, start-menu entries and the registry value are all exactly as they were before the
  // damaged run.
  EXPECT_EQ(InstallationSnapshot(), before);
  EXPECT_EQ(StoredTag(AdministratorPath()), EncodeTagRecord("earlier"));
  std::vector<std::string> report = Report({"IDS_25", std::string(kKeyDamagedPayload)});
  EXPECT_EQ(LogLines(log), report);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, CatalogueText(kKeyDamagedPayload));
  EXPECT_EQ(boxes_[0].log_then, ReportText({"IDS_25", std::string(kKeyDamagedPayload)}));
  // The single start counted here is the earlier run's; the damaged run started nothing.
  EXPECT_EQ(processes_->Started().size(), 1u);
}

TEST_F(UpdateInstallTest, NoPayloadSourcesChangeNothing) {
  // A null `files` gives the run no payload source at all.
  EXPECT_EQ(RunOver(nullptr, {"/update=ACME", log_path_}), kExitDamagedPayload);
  EXPECT_EQ(LogLines(log_path_), Report({"IDS_25", std::string(kKeyDamagedPayload)}));
  EXPECT_EQ(fault_env_.GetFileAttributes(install_folder_ + "HVC.exe"),
            platform::kInvalidAttributes);
  EXPECT_TRUE(processes_->Started().empty());
}

TEST_F(UpdateInstallTest, AFailedInstallIsLoggedAndNothingIsTaggedOrStarted) {
  // The engine is refused the write of one installed file, which makes the install step fail.
  engine_env_.RefuseWritesTo("HV5ConRaw.dat");
  EXPECT_EQ(Run({"/update=ACME", log_path_}), kExitInstallFailed);
  EXPECT_EQ(LogLines(log_path_), Report({"IDS_25"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, CatalogueText("IDS_25"));
  EXPECT_EQ(boxes_[0].log_then, ReportText({"IDS_25"}));
  EXPECT_TRUE(processes_->Started().empty());
  // What the failed install wrote was taken back.
  EXPECT_TRUE(InstallationSnapshot().empty());
}

TEST_F(UpdateInstallTest, AConsoleProgramNotTaggedIsLoggedAndTheRunGoesOn) {
  // Only the run's tagging write to the console program is refused; its report has IDS_16 where a
  // success has IDS_15, no box is shown, and the administrator program is still tagged and
  // started.
  run_env_.RefuseWritesTo("HVC.exe");
  EXPECT_EQ(Run({"/update=ACME", log_path_}), kExitTaggingFailed);
  EXPECT_EQ(LogLines(log_path_), Report({"IDS_13", "IDS_16", "IDS_19", "IDS_21"}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(StoredTag(ConsolePath()).empty());
  ExpectStartsWith(ConsolePath(), PayloadBytes("HVC.exe"));
  EXPECT_EQ(StoredTag(AdministratorPath()), EncodeTagRecord("ACME"));
  ASSERT_EQ(processes_->Started().size(), 1u);
  EXPECT_TRUE(processes_->Started()[0].resumed);
}

TEST_F(UpdateInstallTest, AnAdministratorProgramNotTaggedIsNotStarted) {
  // A failed tag on the administrator program ends the report at IDS_23, and nothing is started.
  run_env_.RefuseWritesTo("hvadmin5.exe");
  EXPECT_EQ(Run({"/update=ACME", log_path_}), kExitTaggingFailed);
  std::vector<std::string> steps = {"IDS_13", "IDS_15", "IDS_23"};
  EXPECT_EQ(LogLines(log_path_), Report(steps));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, CatalogueText("IDS_23"));
  EXPECT_EQ(boxes_[0].log_then, ReportText(steps));
  EXPECT_EQ(StoredTag(ConsolePath()), EncodeTagRecord("ACME"));
  EXPECT_TRUE(StoredTag(AdministratorPath()).empty());
  EXPECT_TRUE(processes_->Started().empty());
}

TEST_F(UpdateInstallTest, AnAdministratorProgramThatDoesNotStartIsLoggedAndShown) {
  // The administrator program is not a program, so its start fails: natively because it lacks the
  // leading "MZ".
  WritePayload(BytesOf("not a program at all"));
  EXPECT_EQ(Run({"/update=ACME", log_path_}), kExitStartFailed);
  std::vector<std::string> steps = {"IDS_13", "IDS_15", "IDS_19", "IDS_22"};
  EXPECT_EQ(LogLines(log_path_), Report(steps));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, CatalogueText("IDS_22"));
  EXPECT_EQ(boxes_[0].log_then, ReportText(steps));
  ASSERT_EQ(processes_->Started().size(), 1u);
  EXPECT_NE(processes_->Started()[0].error, platform::kErrorSuccess);
  // Tagging succeeded before the start failed.
  EXPECT_EQ(StoredTag(AdministratorPath()), EncodeTagRecord("ACME"));
}

TEST_F(UpdateInstallTest, ALogThatCannotBeWrittenIsNotReported) {
  // The log's folder does not exist, so the log cannot be written; the run still succeeds and
  // shows no box.
  std::string log = scratch_.Path() + "\\no such folder\\update.log";
  EXPECT_EQ(Run({"/update=ACME", log}), kExitSuccess);
  EXPECT_TRUE(boxes_.empty());
  ASSERT_EQ(processes_->Started().size(), 1u);
  EXPECT_TRUE(processes_->Started()[0].resumed);
  EXPECT_EQ(fault_env_.GetFileAttributes(log), platform::kInvalidAttributes);
}

}  // namespace
}  // namespace app
