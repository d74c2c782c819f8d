// dexpac: the package tool. Dispatches the first argument to a command
// group; each group lives in its own file and parses the rest.
#include <iostream>
#include <string>

#include "dexpac/commands.h"

namespace {

struct CommandGroup {
  const char* name;
  const char* summary;
  int (*run)(const dexpac::Args& args);
};

const CommandGroup kGroups[] = {
    {"block", "compress or decompress a file as one compressed block", dexpac::RunBlockCommand},
};

void PrintHelp() {
  std::cout << "Usage: dexpac COMMAND [ARGS...]\n\nCommands:\n";
  for (const CommandGroup& group : kGroups) {
    std::cout << "  " << group.name << "  " << group.summary << "\n";
  }
  std::cout << "\nRun 'dexpac COMMAND --help' for a command's arguments.\n";
}

}  // namespace

int main(int argc, char** argv) {
  dexpac::Args args(argv + 1, argv + argc);
  if (dexpac::IsHelp(args)) {
    PrintHelp();
    return dexpac::kExitSuccess;
  }
  if (args.empty()) return dexpac::UsageError("no command given", "--help");
  for (const CommandGroup& group : kGroups) {
    if (args[0] == group.name) return group.run(dexpac::Args(args.begin() + 1, args.end()));
  }
  return dexpac::UsageError("unknown command '" + args[0] + "'", "--help");
}
