// The start recorder and the reading of the argument recorder's file; see
// update_doors.h.
#include "app/update_doors.h"

#include "support/temp_folder.h"

namespace app_test {

// The process handed to the update run: records the resume, then lets the
// real (or simulated) process run.
class RecordingProcesses::Recorded : public platform::Process {
 public:
  // The record is reached by index rather than by reference, because `started_` grows with later
  // starts and a growing vector invalidates references into it.
  Recorded(RecordingProcesses* owner, size_t index, std::shared_ptr<platform::Process> process)
      : owner_(owner), index_(index), process_(std::move(process)) {}

  platform::SysError Resume() override {
    StartedProgram& started = owner_->started_[index_];
    // The log is read before the wrapped process is resumed, so the snapshot shows what the log
    // held when the program was let run.
    started.log_when_resumed = TextOf(test_support::ReadWholeFile(owner_->env_, owner_->log_path_));
    platform::SysError error = process_->Resume();
    // Only a successful resume marks the record, and WaitForResumed waits only for such records.
    started.resumed = error == platform::kErrorSuccess;
    return error;
  }
  platform::SysError Wait(uint32_t milliseconds, uint32_t* exit_code) override {
    return process_->Wait(milliseconds, exit_code);
  }

 private:
  RecordingProcesses* owner_;
  size_t index_;
  std::shared_ptr<platform::Process> process_;
};

// Each argument is one '\n'-ended line, so text after the last newline is not counted.
std::vector<std::string> RecordedArguments(platform::Env* env, const std::string& program) {
  std::string text = TextOf(test_support::ReadWholeFile(env, program + ".args"));
  std::vector<std::string> arguments;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    arguments.push_back(text.substr(start, end - start));
  }
  return arguments;
}

RecordingProcesses::RecordingProcesses(platform::Processes* target, platform::Env* env)
    : target_(target), env_(env) {}

// Resumed programs have ended, or their waits have run out, before the recorder and its processes
// are destroyed.
RecordingProcesses::~RecordingProcesses() { WaitForResumed(); }

bool RecordingProcesses::WaitForResumed() {
  bool all_ended = true;
  for (size_t i = 0; i < processes_.size(); ++i) {
    uint32_t exit_code = 0;
    // Starts that failed or were never resumed are skipped; each remaining program gets its own
    // 60000 ms wait, so the longest total grows with their number.
    if (started_[i].resumed && processes_[i] &&
        processes_[i]->Wait(60000, &exit_code) != platform::kErrorSuccess) {
      all_ended = false;
    }
  }
  return all_ended;
}

platform::SysError RecordingProcesses::Start(const platform::ProcessStart& start,
                                             std::unique_ptr<platform::Process>* process) {
  // The caller's handle is cleared first, so a failed start leaves it null.
  process->reset();
  std::unique_ptr<platform::Process> started;
  platform::SysError error = target_->Start(start, &started);
  StartedProgram record;
  record.start = start;
  record.error = error;
  // Failed starts are recorded too, and `processes_` then holds a null entry, which keeps the two
  // vectors aligned index by index.
  started_.push_back(record);
  processes_.emplace_back(std::move(started));
  if (error == platform::kErrorSuccess) {
    // The wrapper shares the process with `processes_`, so WaitForResumed can still reach it after
    // the caller drops its handle.
    process->reset(new Recorded(this, started_.size() - 1, processes_.back()));
  }
  return error;
}

}  // namespace app_test
