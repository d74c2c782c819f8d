// The stand-in shell and process starter.
#include "install/fake_doors.h"

#include "support/temp_folder.h"

namespace install_test {
namespace {

// SaveShellLink writes this line first in every shortcut file, and ReadShellLink rejects any file
// that does not begin with it.
constexpr char kHeader[] = "[Shell Link]\n";

// FakeProcesses::Start hands this out. Resume does nothing, and Wait returns at once with exit
// code 0, whatever the timeout.
class FinishedProcess : public platform::Process {
 public:
  platform::SysError Resume() override { return platform::kErrorSuccess; }
  platform::SysError Wait(uint32_t, uint32_t* exit_code) override {
    *exit_code = 0;
    return platform::kErrorSuccess;
  }
};

}  // namespace

// Only the two programs-folder ids are known. Any other id, or a configured folder left empty,
// yields an empty string and kErrorPathNotFound.
platform::SysError FakeShell::SpecialFolder(int csidl, std::string* folder) {
  *folder = csidl == platform::kCsidlPrograms         ? programs
            : csidl == platform::kCsidlCommonPrograms ? common_programs
                                                      : std::string();
  return folder->empty() ? platform::kErrorPathNotFound : platform::kErrorSuccess;
}

platform::ShellResult FakeShell::SaveShellLink(const std::string& link_path,
                                               const platform::ShellLink& link) {
  if (unavailable) return platform::kShellNothingDone;
  std::unique_ptr<platform::FileHandle> file;
  platform::SysError error = env_->OpenFile(link_path, platform::OpenMode::kCreateAlways, &file);
  if (error != platform::kErrorSuccess) return platform::ShellFailure(error);
  // A link is stored as three lines: the header, the target, then the description.
  std::string text = kHeader + link.target + "\n" + link.description + "\n";
  uint32_t written = 0;
  error = file->Write(text.data(), static_cast<uint32_t>(text.size()), &written);
  // Close runs even after a failed write. A close error is reported only when the write succeeded,
  // and on any error the partly written file is deleted.
  platform::SysError closed = file->Close();
  if (error == platform::kErrorSuccess) error = closed;
  if (error != platform::kErrorSuccess) {
    env_->DeleteFile(link_path);
    return platform::ShellFailure(error);
  }
  return platform::kShellDone;
}

platform::ShellResult FakeShell::ReadShellLink(const std::string& link_path,
                                               platform::ShellLink* link) {
  std::vector<uint8_t> bytes = test_support::ReadWholeFile(env_, link_path);
  std::string text(bytes.begin(), bytes.end());
  // A missing or foreign file reads as kErrorFileNotFound. sizeof kHeader - 1 leaves out the
  // array's terminating NUL.
  if (text.compare(0, sizeof kHeader - 1, kHeader) != 0) {
    return platform::ShellFailure(platform::kErrorFileNotFound);
  }
  size_t target_end = text.find('\n', sizeof kHeader - 1);
  size_t description_end = text.find('\n', target_end + 1);
  link->target = text.substr(sizeof kHeader - 1, target_end - (sizeof kHeader - 1));
  link->description = text.substr(target_end + 1, description_end - target_end - 1);
  return platform::kShellDone;
}

platform::SysError FakeProcesses::Start(const platform::ProcessStart& start,
                                        std::unique_ptr<platform::Process>* process) {
  // The output is cleared first so a failure hands back no process. Failed starts are not added to
  // started.
  process->reset();
  if (result != platform::kErrorSuccess) return result;
  started.push_back(start);
  process->reset(new FinishedProcess);
  return platform::kErrorSuccess;
}

}  // namespace install_test
