// The clean-up batch; see cleanup_batch.h.
#include "install/cleanup_batch.h"

#include <memory>

#include "install/install_paths.h"
#include "platform/text.h"

namespace install {
namespace {

// The names tried: ~del.bat first, then ~del2.bat to ~del9.bat.
constexpr int kBatchNames = 9;

// `path` in double quotes, with "%" doubled so that the interpreter does not
// take it for a variable.
std::string Quoted(const std::string& path) {
  // For example, C:\50%\a becomes "C:\50%%\a".
  std::string quoted = "\"";
  for (char c : path) {
    quoted += c;
    if (c == '%') quoted += '%';
  }
  return quoted + "\"";
}

// Writes `bytes` to the new file `path`; false (and the file deleted) when
// it exists already or cannot be written.
platform::SysError WriteNewFile(platform::Env* env, const std::string& path,
                                const std::string& bytes) {
  std::unique_ptr<platform::FileHandle> file;
  platform::SysError error = env->OpenFile(path, platform::OpenMode::kCreateNew, &file);
  if (error != platform::kErrorSuccess) return error;
  uint32_t written = 0;
  error = file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
  // A short write counts as a full disk, so a partial file is deleted rather than kept.
  if (error == platform::kErrorSuccess && written != bytes.size()) error = platform::kErrorDiskFull;
  platform::SysError closed = file->Close();
  // The close result is used only when the write succeeded, so the first error is the one
  // returned.
  if (error == platform::kErrorSuccess) error = closed;
  if (error != platform::kErrorSuccess) env->DeleteFile(path);
  return error;
}

}  // namespace

std::string CleanupBatchText(const std::vector<std::string>& files,
                             const std::vector<std::string>& folders,
                             const std::string& pause_program, const std::string& batch_path) {
  std::string text = "@echo off\r\n";
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string file = Quoted(files[i]);
    // Each file has its own numbered labels: the batch deletes it, and while it still exists,
    // pauses with two pings of the local host and tries again.
    text += ":try" + n + "\r\n";
    text += "del /f /q " + file + "\r\n";
    text += "IF NOT EXIST " + file + " GOTO done" + n + "\r\n";
    text += Quoted(pause_program) + " -n 2 127.0.0.1 >nul\r\n";
    text += "GOTO try" + n + "\r\n";
    text += ":done" + n + "\r\n";
  }
  for (const std::string& folder : folders) {
    // Folders are removed only after every file's loop has ended; without /s, rd removes only an
    // empty folder.
    text += "rd /q " + Quoted(WithoutSeparator(folder)) + "\r\n";
  }
  // The batch deletes itself last, which is why each name needs its own text.
  text += "del /f /q " + Quoted(batch_path) + "\r\n";
  return text;
}

bool StartCleanupBatch(platform::Env* env, platform::Processes* processes,
                       const std::vector<std::string>& files,
                       const std::vector<std::string>& folders) {
  const std::string temp = env->TempPath();
  const std::string system = env->SystemFolder();
  // Without these there is no place to write the batch and no interpreter or pause program to
  // name.
  if (temp.empty() || system.empty()) return false;
  const std::string interpreter = system + "\\cmd.exe";
  const std::string pause_program = system + "\\ping.exe";
  for (int n = 1; n <= kBatchNames; ++n) {
    const std::string name = "~del" + (n == 1 ? std::string() : std::to_string(n)) + ".bat";
    const std::string batch = temp + name;
    if (!FitsPath(batch)) return false;
    std::string console_text;
    // The text is built again for each name because its last line deletes that very path; a failed
    // conversion ends the attempt.
    if (!platform::ToConsoleCodePage(CleanupBatchText(files, folders, pause_program, batch),
                                     &console_text)) {
      return false;
    }
    platform::SysError error = WriteNewFile(env, batch, console_text);
    // A file already holding this name is left alone and the next name is tried.
    if (error == platform::kErrorFileExists || error == platform::kErrorAlreadyExists) continue;
    if (error != platform::kErrorSuccess) return false;
    platform::ProcessStart start;
    start.application = interpreter;
    // The batch is named relative to its own folder, the current folder, so
    // the command line holds no path the interpreter could expand "%" in.
    start.command_line = "\"" + interpreter + "\" /d /q /c " + name;
    start.current_folder = temp;
    start.no_window = true;
    std::unique_ptr<platform::Process> process;
    if (processes->Start(start, &process) == platform::kErrorSuccess) return true;
    // The interpreter did not start, so the batch just written is removed.
    env->DeleteFile(batch);
    return false;
  }
  // Reached only when all nine names were already taken.
  return false;
}

}  // namespace install
