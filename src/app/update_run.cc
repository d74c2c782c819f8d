// The unattended update run: pre-flight, removal of the earlier
// installation, install, the customisation tags, the administrator program
// started suspended, the report appended to the log file, and only then the
// program let run and any box shown. Nobody watches the run, so everything
// a caller needs is in the log and the exit code before anything waits.
#include "app/update_run.h"

#include <memory>
#include <optional>

#include "app/exit_codes.h"
#include "app/tr_tag.h"
#include "app/update_log.h"
#include "archive/file.h"
#include "install/ry_install_admin.h"

namespace app {
namespace {

// The installed programs the run tags, in the install folder.
constexpr char kConsoleProgram[] = "HVC.exe";
constexpr char kAdministratorProgram[] = "hvadmin5.exe";
constexpr char kUpdateSwitch[] = " /update";
// The message that the setup file is damaged and nothing was changed.
constexpr std::string_view kKeyDamagedPayload = "DAMAGED_SETUP";

// The arguments of a run that writes a log: "/update=..." and the log path.
constexpr size_t kArgumentsWithLog = 2;

// One pass of the update run over its context.
class UpdateRun {
 public:
  explicit UpdateRun(const UpdateRunContext& context)
      : context_(context), log_(context.text, context.env) {}

  int Run() {
    std::string folder;
    if (Install(&folder)) {
      TagConsoleProgram(folder + kConsoleProgram);
      if (TagAdministratorProgram(folder + kAdministratorProgram)) {
        StartAdministratorProgram(folder + kAdministratorProgram);
      }
    }
    WriteLog();
    if (administrator_ && administrator_->Resume() != platform::kErrorSuccess) {
      Fail(kExitStartFailed, Text("IDS_22"));
    }
    administrator_.reset();
    if (box_ && context_.show_box) context_.show_box(*box_);
    return exit_code_;
  }

 private:
  std::string Text(std::string_view key) const { return context_.text(key); }

  // Records a failure: the first one decides the exit code, the first with
  // a box the box.
  void Fail(int exit_code, std::optional<std::string> box = std::nullopt) {
    if (exit_code_ == kExitSuccess) exit_code_ = exit_code;
    if (!box_) box_ = std::move(box);
  }

  // Pre-flight, silent removal of the earlier installation, install; true
  // with the install folder (ending with a separator) in `*folder`. A
  // payload that fails the pre-flight changes nothing.
  bool Install(std::string* folder) {
    if (context_.files == nullptr) return RefuseDamagedPayload();
    install::RyInstallAdmin admin(context_.files, context_.shell, context_.processes);
    try {
      if (!admin.Preflight()) {
        if (admin.LastFailure() == install::InstallFailure::kDamagedPayload) {
          return RefuseDamagedPayload();
        }
        return InstallFailed();
      }
      admin.Uninstall("", Text("UNINST_OK"), Text("UNINST_FAIL"));
      if (!admin.Install(Text("SHORTCUT"))) return InstallFailed();
    } catch (const archive::TFileError&) {
      return InstallFailed();
    }
    log_.Add(Text("IDS_13"));
    *folder = admin.InstallFolder();
    return true;
  }

  bool InstallFailed() {
    log_.Add(Text("IDS_25"));
    Fail(kExitInstallFailed, Text("IDS_25"));
    return false;
  }

  bool RefuseDamagedPayload() {
    log_.Add(Text("IDS_25"));
    log_.Add(Text(kKeyDamagedPayload));
    Fail(kExitDamagedPayload, Text(kKeyDamagedPayload));
    return false;
  }

  // A console program that cannot be tagged is only logged.
  void TagConsoleProgram(const std::string& path) {
    if (TRTag(context_.env).WriteTag(path, context_.update_text, true, true)) {
      log_.Add(Text("IDS_15"));
    } else {
      log_.Add(Text("IDS_16"));
      Fail(kExitTaggingFailed);
    }
  }

  bool TagAdministratorProgram(const std::string& path) {
    if (TRTag(context_.env).WriteTag(path, context_.update_text, true, true)) {
      log_.Add(Text("IDS_19"));
      return true;
    }
    log_.Add(Text("IDS_23"));
    Fail(kExitTaggingFailed, Text("IDS_23"));
    return false;
  }

  // Starts the program suspended: it reads the log it is given, so it runs
  // only once the log is written (see Run).
  void StartAdministratorProgram(const std::string& path) {
    platform::ProcessStart start;
    start.application = path;
    start.command_line = AdministratorCommandLine(path, context_.arguments);
    start.suspended = true;
    if (context_.processes->Start(start, &administrator_) == platform::kErrorSuccess &&
        administrator_) {
      log_.Add(Text("IDS_21"));
    } else {
      administrator_.reset();
      log_.Add(Text("IDS_22"));
      Fail(kExitStartFailed, Text("IDS_22"));
    }
  }

  // Appends the closed report when the command line named a log file. A log
  // that cannot be written is not reported: nobody is there to read a box.
  void WriteLog() {
    if (context_.arguments.size() != kArgumentsWithLog) return;
    log_.Close();
    AppendToLogFile(context_.env, context_.arguments[1], log_.Text());
  }

  const UpdateRunContext& context_;
  UpdateLog log_;
  std::unique_ptr<platform::Process> administrator_;
  int exit_code_ = kExitSuccess;
  std::optional<std::string> box_;
};

}  // namespace

int RunUpdate(const UpdateRunContext& context) { return UpdateRun(context).Run(); }

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string AdministratorCommandLine(const std::string& program,
                                     const std::vector<std::string>& arguments) {
  std::string command_line = QuoteArgument(program) + kUpdateSwitch;
  if (arguments.size() == kArgumentsWithLog) command_line += " " + QuoteArgument(arguments[1]);
  return command_line;
}

}  // namespace app
