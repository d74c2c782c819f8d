// What the update-run install tests install on, and a recorder of the
// programs the run starts. Natively (update_doors_native.cc): an in-memory
// registry whose program-files folder is a scratch folder, the posix shell
// with its programs folder there too, and process starts simulated as the
// argument recorder would act. On Windows
// (update_doors_win32.cc): the machine's registry, program-files folder,
// shell and processes, and the real argument recorder (args_recorder.cc), a program
// that writes the arguments its C runtime read, one a line, to the file
// argv[0] + ".args".
#ifndef APP_UPDATE_DOORS_H_
#define APP_UPDATE_DOORS_H_

#include <memory>
#include <string>
#include <vector>

#include "app/update_payload.h"
#include "platform/env.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace app_test {

class SystemDoors {
 public:
  virtual ~SystemDoors() = default;

  // The doors of this platform. `scratch` is a folder the native doors use
  // for the program-files and start-menu folders.
  static std::unique_ptr<SystemDoors> Make(platform::Env* env, const std::string& scratch);

  virtual platform::Registry* Registry() = 0;
  virtual platform::Processes* Processes() = 0;
  virtual platform::Shell* Shell() = 0;
  // The bytes of the argument recorder.
  virtual Bytes ArgumentsRecorder() = 0;
};

// What the recorder received: the arguments recorded beside `program`,
// empty when there is no record.
std::vector<std::string> RecordedArguments(platform::Env* env, const std::string& program);

// One start of a program through RecordingProcesses.
struct StartedProgram {
  platform::ProcessStart start;
  platform::SysError error = platform::kErrorSuccess;  // of the start
  bool resumed = false;
  // The watched log file's content when the program was let run.
  std::string log_when_resumed;
};

// Passes every start to `target` and records it, failed ones too; keeps
// each started process so that a test can wait for it to end.
class RecordingProcesses : public platform::Processes {
 public:
  RecordingProcesses(platform::Processes* target, platform::Env* env);
  ~RecordingProcesses() override;

  // The log file whose content each resume records.
  void WatchLog(const std::string& path) { log_path_ = path; }
  const std::vector<StartedProgram>& Started() const { return started_; }
  // Waits up to a minute for each resumed program to end; false when one
  // still runs.
  bool WaitForResumed();

  platform::SysError Start(const platform::ProcessStart& start,
                           std::unique_ptr<platform::Process>* process) override;

 private:
  class Recorded;

  platform::Processes* target_;
  platform::Env* env_;
  std::string log_path_;
  std::vector<StartedProgram> started_;
  std::vector<std::shared_ptr<platform::Process>> processes_;
};

}  // namespace app_test

#endif  // APP_UPDATE_DOORS_H_
