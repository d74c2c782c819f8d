// The report of an update run: lines held in memory while the run goes on,
// then appended in one piece to the log file named on the command line, so
// that the file only ever gains whole reports. A report is framed by two
// lines of 59 minus signs and opens with the title, the version and the
// local date and time; the run adds one line per step. Each line is written
// with CR LF, in the program's 8-bit code page. The layout is in
// docs/update.md.
#ifndef APP_UPDATE_LOG_H_
#define APP_UPDATE_LOG_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace app {

// The dictionary text of a key in the current language.
using TextByKey = std::function<std::string(std::string_view key)>;

// The line that opens and closes a report.
constexpr std::string_view kLogFrameLine =
    "-----------------------------------------------------------";

// `time` as the report's date line: the user's short date, a blank and the
// long time; the date alone when the time is exactly midnight.
std::string LogDateTimeLine(platform::Env* env, const platform::LocalTime& time);

class UpdateLog {
 public:
  // Starts the report: the frame line, text(IDS_11), text(IDS_12) followed
  // by the version, and the current local time read from `env`.
  UpdateLog(const TextByKey& text, platform::Env* env);

  // Adds a line; nothing after Close.
  void Add(const std::string& line);
  // Adds the closing frame line; later calls do nothing.
  void Close();
  bool IsClosed() const { return closed_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  // Every line followed by CR LF.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
  bool closed_ = false;
};

// Appends `text` to the end of the file `path`, creating the file when it
// is missing and keeping what it holds. A file another program holds open
// is tried again under the file layer's retry policy. True when every byte
// was written and the file closed.
bool AppendToLogFile(platform::Env* env, const std::string& path, const std::string& text);

}  // namespace app

#endif  // APP_UPDATE_LOG_H_
