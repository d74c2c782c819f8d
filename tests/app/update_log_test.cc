// The update run's report: its lines in order with their framing, the date
// line, and the writer that appends a report to the log file without
// touching what the file held.
#include "app/update_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/version.h"
#include "support/fault_env.h"
#include "support/temp_folder.h"

namespace app {
namespace {

// An Env whose clock stands still and whose date and time texts show the
// fields they were given, so that a test knows every byte of the report.
class PinnedClockEnv : public platform::EnvWrapper {
 public:
  // Wraps the default Env, so every call that is not overridden here reaches the real system. The
  // stored time answers every clock read.
  explicit PinnedClockEnv(platform::LocalTime now)
      : EnvWrapper(platform::Env::Default()), now_(now) {}
  // Always returns the time given to the constructor, so the date line that UpdateLog puts in its
  // header comes from that value.
  platform::LocalTime CurrentLocalTime() override { return now_; }
  std::string FormatLocalTime(const platform::LocalTime& time,
                              platform::TimeTextFormat format) override {
    // A short date becomes "D" plus year and day; any other format becomes "T" plus hour and the
    // seventh field. For example, {2024, 3, 7, 9, 5, 4, 0} gives "D2024.7" and "T9.0".
    return format == platform::TimeTextFormat::kShortDate
               ? "D" + std::to_string(time.year) + "." + std::to_string(time.day)
               : "T" + std::to_string(time.hour) + "." + std::to_string(time.millisecond);
  }

 private:
  platform::LocalTime now_;
};

// The text of a key is the key in brackets.
std::string KeyText(std::string_view key) { return "<" + std::string(key) + ">"; }

// The 59-dash line that opens and closes every report, as both the expected Lines() and Text()
// show.
const std::string kFrame(59, '-');

// The time part is dropped only when the whole time of day is zero. A seventh field of 1 keeps
// "T0.1", and noon keeps "T12.0", so no single field decides it.
TEST(LogDateTimeLineTest, DateAndTimeTheDateAloneAtMidnight) {
  struct Case {
    platform::LocalTime time;
    std::string line;
  };
  const Case cases[] = {
      {{2024, 3, 7, 9, 5, 4, 0}, "D2024.7 T9.0"},
      {{2024, 3, 7, 0, 0, 0, 0}, "D2024.7"},
      {{2024, 3, 7, 0, 0, 0, 1}, "D2024.7 T0.1"},
      {{2024, 3, 7, 12, 0, 0, 0}, "D2024.7 T12.0"},
  };
  // LogDateTimeLine takes its time from each case and only formats it through the Env, so the
  // pinned clock value plays no part here.
  PinnedClockEnv env({});
  for (const Case& c : cases) EXPECT_EQ(LogDateTimeLine(&env, c.time), c.line);
}

// With the real Env the line is the short date, one blank, then the long time, for a time that is
// not midnight.
TEST(LogDateTimeLineTest, SystemFormatsJoinedByABlank) {
  platform::Env* env = platform::Env::Default();
  platform::LocalTime time{2024, 3, 7, 9, 5, 4, 0};
  EXPECT_EQ(LogDateTimeLine(env, time),
            env->FormatLocalTime(time, platform::TimeTextFormat::kShortDate) + " " +
                env->FormatLocalTime(time, platform::TimeTextFormat::kLongTime));
}

// The constructor already holds four lines before any Add: frame, first keyed text, second keyed
// text followed directly by the version text, and the date line from the Env's clock. Text joins
// every line with CR LF, an empty added line included.
TEST(UpdateLogTest, LinesInOrderFramedAndEndedWithCrLf) {
  PinnedClockEnv env({2024, 3, 7, 9, 5, 4, 0});
  UpdateLog log(KeyText, &env);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{kFrame, "<IDS_11>",
                                                   "<IDS_12>" + std::string(install::kVersionText),
                                                   "D2024.7 T9.0"}));
  log.Add("<IDS_13>");
  log.Add("");
  EXPECT_FALSE(log.IsClosed());
  log.Close();
  // A second Close adds no second closing frame.
  log.Close();
  // Once the log is closed, Add is ignored, so "too late" never reaches Text.
  log.Add("too late");
  EXPECT_TRUE(log.IsClosed());
  EXPECT_EQ(log.Text(), kFrame + "\r\n<IDS_11>\r\n<IDS_12>5.70.220.1378\r\nD2024.7 T9.0\r\n" +
                            "<IDS_13>\r\n\r\n" + kFrame + "\r\n");
}

// With translated texts, the version is appended straight after the second text with no separator
// of its own, and a midnight time gives the date alone.
TEST(UpdateLogTest, EnglishHeaderLines) {
  PinnedClockEnv env({2024, 3, 7, 0, 0, 0, 0});
  UpdateLog log(
      [](std::string_view key) {
        return std::string(key == "IDS_11" ? "Halvane Administrator Install" : "Version : ");
      },
      &env);
  EXPECT_EQ(log.Lines()[1], "Halvane Administrator Install");
  EXPECT_EQ(log.Lines()[2], "Version : 5.70.220.1378");
  EXPECT_EQ(log.Lines()[3], "D2024.7");
}

class AppendToLogFileTest : public ::testing::Test {
 protected:
  // Compares the file's raw bytes as text, so CR LF pairs are checked exactly.
  std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = folder_.ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
  }

  test_support::FaultEnv env_;
  test_support::TempFolder folder_;
};

// A blank in the file name is allowed. The first call creates the file and the second appends to
// it rather than replacing it.
TEST_F(AppendToLogFileTest, CreatesAMissingFileThenAppends) {
  std::string path = folder_.Path("update log.txt");
  ASSERT_TRUE(AppendToLogFile(&env_, path, "first\r\n"));
  EXPECT_EQ(ReadText(path), "first\r\n");
  ASSERT_TRUE(AppendToLogFile(&env_, path, "second\r\n"));
  EXPECT_EQ(ReadText(path), "first\r\nsecond\r\n");
}

// The earlier content ends without a line end and none is inserted, so the new text follows "old"
// directly.
TEST_F(AppendToLogFileTest, KeepsEarlierContentWithoutALineEnd) {
  std::string path = folder_.WriteFile("update.log", {'o', 'l', 'd'});
  ASSERT_TRUE(AppendToLogFile(&env_, path, "new\r\n"));
  EXPECT_EQ(ReadText(path), "oldnew\r\n");
}

TEST_F(AppendToLogFileTest, FailuresAreFalse) {
  // The folder of this path does not exist; the append fails instead of creating it.
  EXPECT_FALSE(AppendToLogFile(&env_, folder_.Path("missing") + "\\update.log", "x"));
  std::string folder = folder_.Path("a folder");
  ASSERT_EQ(env_.CreateDirectory(folder), 0u);
  // A path naming a folder cannot be opened as a file, so the call gives false.
  EXPECT_FALSE(AppendToLogFile(&env_, folder, "x"));
  env_.RemoveDirectory(folder);

  std::string path = folder_.WriteFile("update.log", {'o', 'l', 'd'});
  // An injected disk-full failure on the write, and then on the close, each turns the result into
  // false.
  env_.Fail(test_support::FaultCall::kWrite, 1, platform::kErrorDiskFull);
  EXPECT_FALSE(AppendToLogFile(&env_, path, "new"));
  env_.Fail(test_support::FaultCall::kClose, 1, platform::kErrorDiskFull);
  EXPECT_FALSE(AppendToLogFile(&env_, path, "new"));
  env_.ClearFaults();
}

TEST_F(AppendToLogFileTest, AFileHeldByAnotherProgramIsTriedAgain) {
  std::string path = folder_.WriteFile("update.log", {});
  // Injected sharing-violation failures on open are retried, and the append still succeeds.
  env_.Fail(test_support::FaultCall::kOpen, 1, platform::kErrorSharingViolation, 3);
  EXPECT_TRUE(AppendToLogFile(&env_, path, "line\r\n"));
  EXPECT_EQ(ReadText(path), "line\r\n");

  std::unique_ptr<platform::FileHandle> holder;
  // While the test itself holds the file open read-write, the writer eventually gives up with
  // false and the content stays unchanged.
  ASSERT_EQ(env_.OpenFile(path, platform::OpenMode::kReadWrite, &holder), 0u);
  EXPECT_FALSE(AppendToLogFile(&env_, path, "more\r\n"));
  holder->Close();
  EXPECT_EQ(ReadText(path), "line\r\n");
}

}  // namespace
}  // namespace app
