// dexpac: the package tool. Dispatches the first argument to a command
// or command group; each lives in its own file and parses the rest. The
// arguments are read as native text (platform/native_text.h), in the
// character set of the locale.
#include <clocale>
#include <cstdio>
#include <string>

#include "dexpac/commands.h"
#include "dexpac/setup_command.h"
#include "platform/native_text.h"

namespace {

struct CommandGroup {
  const char* name;
  const char* summary;
  int (*run)(const dexpac::Args& args);
};

const CommandGroup kGroups[] = {
    {"create", "make a new, empty package", dexpac::RunCreateCommand},
    {"add", "add files and folders to a package", dexpac::RunAddCommand},
    {"list", "list a package's members", dexpac::RunListCommand},
    {"extract", "write members to disk", dexpac::RunExtractCommand},
    {"delete", "remove members from a package", dexpac::RunDeleteCommand},
    {"verify", "check every block of every member", dexpac::RunVerifyCommand},
    {"info", "show a package's header and summary", dexpac::RunInfoCommand},
    {"setup", "make a setup program from a stub and a payload folder", dexpac::RunSetupCommand},
    {"block", "compress or decompress a file as one compressed block", dexpac::RunBlockCommand},
};

void PrintHelp() {
  std::string text = "Usage: dexpac COMMAND [ARGS...]\n\nCommands:\n";
  for (const CommandGroup& group : kGroups) {
    char line[96];
    std::snprintf(line, sizeof line, "  %-8s %s\n", group.name, group.summary);
    text += line;
  }
  dexpac::Print(text +
                "\nRun 'dexpac COMMAND --help' for a command's arguments. A package may be a\n"
                "file of its own or appended to any other file (see --append-to).\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  dexpac::Args args = platform::NativeArguments(argc, argv);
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
