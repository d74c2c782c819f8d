// The Windows doors of the update-run install tests: the machine's
// registry, program-files folder, shell and processes, and the argument
// recorder built beside the test program (CTest starts the test in that
// folder).
#include "app/update_doors.h"
#include "support/temp_folder.h"

namespace app_test {
namespace {

class MachineDoors : public SystemDoors {
 public:
  explicit MachineDoors(platform::Env* env) : env_(env) {}

  platform::Registry* Registry() override { return platform::Registry::Default(); }
  platform::Processes* Processes() override { return platform::Processes::Default(); }
  platform::Shell* Shell() override { return platform::Shell::Default(); }
  Bytes ArgumentsRecorder() override {
    return test_support::ReadWholeFile(env_, "args_recorder.exe");
  }

 private:
  platform::Env* env_;
};

}  // namespace

std::unique_ptr<SystemDoors> SystemDoors::Make(platform::Env* env, const std::string&) {
  return std::make_unique<MachineDoors>(env);
}

}  // namespace app_test
