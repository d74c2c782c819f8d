// Helpers shared by the package commands: the tool's Env, turning failures
// into one-line messages, printable names and times, native paths, and
// gluing a package to the end of another file.
#ifndef TOOLS_DEXPAC_PACKAGE_IO_H_
#define TOOLS_DEXPAC_PACKAGE_IO_H_

#include <cstdint>
#include <functional>
#include <string>

#include "archive/dex_pac.h"
#include "dexpac/cli.h"
#include "dexpac/options.h"
#include "dexpac/tool_env.h"

namespace dexpac {

// A package command: its name, help text, options, how many positional
// arguments it takes (max 0: any number), and its body.
struct PackageCommand {
  const char* name;
  const char* help;
  std::set<std::string> values;
  std::set<std::string> flags;
  size_t min_positional;
  size_t max_positional;
  const char* needs;  // what the positional arguments are, for usage errors
  int (*body)(const Options& options);
};

// Prints the help for a lone --help; otherwise parses the options and runs
// the body under Guarded.
int RunCommand(const Args& args, const PackageCommand& command);

// The Env every package command uses: the system with a pinned clock.
platform::Env* ToolEnv();

// Runs `command`, turning a file-layer error or any other exception into a
// one-line failure.
int Guarded(const std::function<int()>& command);

// "'PKG': <why the last package operation failed>".
int PackageFailure(const std::string& package, const archive::TRDexPac& pac);

// `text` with every byte below 0x20 and 0x7F written as \xNN, so that a
// hostile name cannot drive the terminal or split a line.
std::string Printable(const std::string& text);

// "YYYY-MM-DD HH:MM:SS" of a packed DOS date/time.
std::string FormatDosTime(uint32_t dos_time);

// Where the member goes, as shown to people: "TARGET\NAME", or NAME alone.
std::string MemberPath(const archive::TRDexPacDirItem& item);

// `path` with every "\" turned into "/", the separator both systems accept.
std::string NativePath(const std::string& path);

// Whether `path` names a file too short to hold a package (under 8 bytes),
// which the container's trailer probe could not even seek in.
bool TooShortForPackage(const std::string& path);

// Appends the bytes of the package file `package` (which must be a package
// of its own, starting at offset 0) to the end of `host`, which must not end
// with a package already. On failure returns false with a reason in *error.
bool AppendPackage(const std::string& package, const std::string& host, std::string* error);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_PACKAGE_IO_H_
