// launch: starts a program with a command line handed over exactly as
// given, waits for it and ends with its exit code. The end-to-end tests
// start the setup program through it the way some launchers do, with the
// program's own path unquoted although it holds blanks.
//
//   launch.exe APPLICATION "COMMAND LINE"
#include <cstdio>
#include <memory>

#include "platform/process.h"
#include "platform/sys_error.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: launch APPLICATION \"COMMAND LINE\"\n");
    return 2;
  }
  platform::ProcessStart start;
  start.application = argv[1];
  start.command_line = argv[2];
  std::unique_ptr<platform::Process> process;
  platform::SysError error = platform::Processes::Default()->Start(start, &process);
  if (error != platform::kErrorSuccess) {
    std::fprintf(stderr, "launch: cannot start %s (system error %u)\n", argv[1], error);
    return 127;
  }
  uint32_t exit_code = 0;
  while (process->Wait(1000, &exit_code) == platform::kErrorTimeout) {
  }
  return static_cast<int>(exit_code);
}
