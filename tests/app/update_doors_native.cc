// The native doors of the update-run install tests: an in-memory registry
// whose program-files folder is "Program Files" in the scratch folder, the
// posix shell with its programs folder "Programs" there (through the
// environment variable it reads), and simulated process starts. A file that begins with "MZ" counts
// as a program; let run, it does what the argument recorder does.
#include <cstdlib>
#include <memory>

#include "app/command_line_split.h"
#include "app/update_doors.h"
#include "platform/memory_registry.h"
#include "support/temp_folder.h"

namespace app_test {
namespace {

// What Windows answers for a file that is not a program.
constexpr platform::SysError kErrorBadExeFormat = 193;

class SimulatedProcess : public platform::Process {
 public:
  SimulatedProcess(platform::Env* env, std::string command_line)
      : env_(env), command_line_(std::move(command_line)) {}

  platform::SysError Resume() override {
    std::vector<std::string> arguments = SplitLikeCRuntime(command_line_);
    std::string record;
    for (const std::string& argument : arguments) record += argument + "\n";
    if (!arguments.empty()) WriteFile(env_, arguments[0] + ".args", BytesOf(record));
    return platform::kErrorSuccess;
  }
  platform::SysError Wait(uint32_t, uint32_t* exit_code) override {
    *exit_code = 0;
    return platform::kErrorSuccess;
  }

 private:
  platform::Env* env_;
  std::string command_line_;
};

class SimulatedProcesses : public platform::Processes {
 public:
  explicit SimulatedProcesses(platform::Env* env) : env_(env) {}

  platform::SysError Start(const platform::ProcessStart& start,
                           std::unique_ptr<platform::Process>* process) override {
    process->reset();
    if (env_->GetFileAttributes(start.application) == platform::kInvalidAttributes) {
      return platform::kErrorFileNotFound;
    }
    Bytes program = test_support::ReadWholeFile(env_, start.application);
    if (program.size() < 2 || program[0] != 'M' || program[1] != 'Z') return kErrorBadExeFormat;
    auto started = std::make_unique<SimulatedProcess>(env_, start.command_line);
    if (!start.suspended) started->Resume();
    *process = std::move(started);
    return platform::kErrorSuccess;
  }

 private:
  platform::Env* env_;
};

class NativeDoors : public SystemDoors {
 public:
  NativeDoors(platform::Env* env, const std::string& scratch) : processes_(env) {
    std::string program_files = scratch + "\\Program Files";
    env->CreateDirectory(program_files);
    platform::RegistryKey key = 0;
    registry_.CreateKey(platform::kLocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                        &key);
    registry_.SetValue(key, "ProgramFilesDir", platform::kRegSz, program_files.c_str(),
                       static_cast<uint32_t>(program_files.size() + 1));
    registry_.CloseKey(key);
    std::string programs = scratch + "/Programs";
    env->CreateDirectory(programs);
    setenv("TR_PROGRAMS", programs.c_str(), 1);
  }
  ~NativeDoors() override { unsetenv("TR_PROGRAMS"); }

  platform::Registry* Registry() override { return &registry_; }
  platform::Processes* Processes() override { return &processes_; }
  platform::Shell* Shell() override { return platform::Shell::Default(); }
  Bytes ArgumentsRecorder() override { return BytesOf("MZ simulated argument recorder"); }

 private:
  platform::MemoryRegistry registry_;
  SimulatedProcesses processes_;
};

}  // namespace

std::unique_ptr<SystemDoors> SystemDoors::Make(platform::Env* env, const std::string& scratch) {
  return std::make_unique<NativeDoors>(env, scratch);
}

}  // namespace app_test
