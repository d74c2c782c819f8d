// The update run's report and the writer that appends it to the log file.
#include "app/update_log.h"

#include <memory>

#include "archive/retry.h"
#include "install/version.h"

namespace app {
namespace {

// Builds the update run's report as a list of lines and writes it to the log file. The constructor
// adds the header lines, Add collects step lines until Close adds the closing frame, Text ends
// each line with CR LF, and AppendToLogFile writes that text in one call at the file's end.
constexpr char kLineEnd[] = "\r\n";

bool IsMidnight(const platform::LocalTime& time) {
  return time.hour == 0 && time.minute == 0 && time.second == 0 && time.millisecond == 0;
}

}  // namespace

std::string LogDateTimeLine(platform::Env* env, const platform::LocalTime& time) {
  std::string line = env->FormatLocalTime(time, platform::TimeTextFormat::kShortDate);
  // Only a time whose hour, minute, second and millisecond are all zero counts as midnight.
  if (IsMidnight(time)) return line;
  return line + " " + env->FormatLocalTime(time, platform::TimeTextFormat::kLongTime);
}

UpdateLog::UpdateLog(const TextByKey& text, platform::Env* env) {
  lines_.emplace_back(kLogFrameLine);
  lines_.push_back(text("IDS_11"));
  lines_.push_back(text("IDS_12") + install::kVersionText);
  lines_.push_back(LogDateTimeLine(env, env->CurrentLocalTime()));
}

void UpdateLog::Add(const std::string& line) {
  // Dropping lines after Close keeps the closing frame line last.
  if (!closed_) lines_.push_back(line);
}

void UpdateLog::Close() {
  // Guards against a second closing frame line.
  if (closed_) return;
  lines_.emplace_back(kLogFrameLine);
  closed_ = true;
}

std::string UpdateLog::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + kLineEnd;
  return text;
}

bool AppendToLogFile(platform::Env* env, const std::string& path, const std::string& text) {
  std::unique_ptr<platform::FileHandle> file;
  // Only a sharing violation is tried again; any other result ends the attempts.
  platform::SysError opened = archive::RetryPolicy::Run(
      env, [&] { return env->OpenFile(path, platform::OpenMode::kOpenAlways, &file); },
      [](platform::SysError error) { return error != platform::kErrorSharingViolation; });
  if (opened != platform::kErrorSuccess) return false;
  uint32_t written = 0;
  // The write happens only after the seek to the end succeeded, and a short write counts as
  // failure.
  bool appended = file->Seek(0, platform::SeekOrigin::kEnd, nullptr) == platform::kErrorSuccess &&
                  file->Write(text.data(), static_cast<uint32_t>(text.size()), &written) ==
                      platform::kErrorSuccess &&
                  written == text.size();
  // Close runs even after a failed seek or write, so the handle is always released.
  bool closed = file->Close() == platform::kErrorSuccess;
  return appended && closed;
}

}  // namespace app
