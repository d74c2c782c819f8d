// Helpers shared by the dexpac command groups: failure messages, usage
// errors, output in the system's text and whole-file input and output.
//
// dexpac works in native text (platform/native_text.h): file names as the
// system spells them. Everything it prints goes through Print, which shows
// native text the way the console takes it.
//
// Every failure ends a command with a non-zero exit status and one line on
// the standard error stream, "dexpac: " followed by what went wrong.
#ifndef TOOLS_DEXPAC_CLI_H_
#define TOOLS_DEXPAC_CLI_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dexpac {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the command could not do its work
constexpr int kExitUsage = 2;    // the command line was wrong

// Largest file the tool reads or writes in one piece: 1 GiB.
constexpr uint32_t kMaxFileSize = 1u << 30;

using Args = std::vector<std::string>;

// Writes native `text` to the standard output stream.
void Print(const std::string& text);

// Prints "dexpac: <message>" on the standard error stream; returns kExitFailure.
int Fail(const std::string& message);

// Prints "dexpac: <message>; see 'dexpac <help>'" on the standard error
// stream; returns kExitUsage.
int UsageError(const std::string& message, const std::string& help);

// Runs `command`, turning a file-layer error ("cannot write 'PATH': the
// system's words") or any other exception into a one-line failure.
int Guarded(const std::function<int()>& command);

// True when `args` is exactly one "--help" or "-h".
bool IsHelp(const Args& args);

// Reads the whole file at `path` into *data. On failure returns false with a
// one-line reason in *error: missing, unreadable, or over kMaxFileSize.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error);

// Writes `size` bytes to the file at `path`, replacing it whole or not at
// all. On failure returns false with a one-line reason in *error.
bool WriteWholeFile(const std::string& path, const uint8_t* data, uint32_t size,
                    std::string* error);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_CLI_H_
