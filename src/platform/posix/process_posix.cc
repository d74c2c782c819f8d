// Processes on posix: the programs this system starts are Windows programs
// and batch files, so every start fails with kErrorNotSupported.
#include "platform/process.h"

namespace platform {
namespace {

class PosixProcesses : public Processes {
 public:
  SysError Start(const ProcessStart&, std::unique_ptr<Process>* process) override {
    process->reset();
    return kErrorNotSupported;
  }
};

}  // namespace

Processes* Processes::Default() {
  static Processes* processes = new PosixProcesses;
  return processes;
}

}  // namespace platform
