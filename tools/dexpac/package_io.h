// Helpers shared by the package commands: running a command with its
// options, member names between the package's code page and native text,
// turning failures into one-line messages, printable names and times, and
// gluing a package to the end of another file.
//
// Member names and targets are stored in a Windows code page (--code-page,
// 932 by default: the product's Japanese code page, which also holds every
// ASCII name); file names on the command line and on disk are native text.
// A name one side cannot hold is refused, never changed.
#ifndef TOOLS_DEXPAC_PACKAGE_IO_H_
#define TOOLS_DEXPAC_PACKAGE_IO_H_

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "archive/dex_pac.h"
#include "dexpac/cli.h"
#include "dexpac/options.h"
#include "dexpac/tool_env.h"

namespace dexpac {

// The code page of member names when --code-page is not given.
constexpr uint32_t kDefaultCodePage = 932;

// A package command: its name, help text, options, how many positional
// arguments it takes (max 0: any number), and its body. Every package
// command also takes --password and --code-page.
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

// Prints the help for a lone --help; otherwise parses the options, checks
// --code-page and SOURCE_DATE_EPOCH, and runs the body under Guarded.
int RunCommand(const Args& args, const PackageCommand& command);

// Member names and targets between the package's code page and native text.
class Names {
 public:
  // The --code-page of `options`, checked by RunCommand.
  explicit Names(const Options& options);
  uint32_t CodePage() const { return code_page_; }
  // False when the other side cannot hold a character of the text.
  bool ToNative(const std::string& text, std::string* native) const;
  bool FromNative(const std::string& native, std::string* text) const;
  // A package text for messages and listings: as native text with control
  // characters written \xNN, or, when it has no native form, every byte
  // outside printable ASCII written so.
  std::string Show(const std::string& text) const;
  // Where the member goes, shown: "TARGET\NAME", or NAME alone.
  std::string ShowMember(const archive::TRDexPacDirItem& item) const;
  // What a message about the member starts with: "member 'TARGET\NAME': ".
  std::string MemberPrefix(const archive::TRDexPacDirItem& item) const;

 private:
  uint32_t code_page_;
};

// A package object for `options.positional[0]` with its password and code page.
std::unique_ptr<archive::TRDexPac> NewPackage(const Options& options);

// Opens the package read-only; null after printing the failure into *status.
std::unique_ptr<archive::TRDexPac> OpenForReading(const Options& options, int* status);

// "'PKG': <why the last package operation failed>".
int PackageFailure(const std::string& package, const archive::TRDexPac& pac);

// `text` with every byte below 0x20 and 0x7F written as \xNN, so that a
// hostile name cannot drive the terminal or split a line.
std::string Printable(const std::string& text);

// "YYYY-MM-DD HH:MM:SS" of a packed DOS date/time.
std::string FormatDosTime(uint32_t dos_time);

// "N member has" / "N members have" and the rest of a count's sentence.
std::string MembersHave(size_t count, const std::string& rest);

// Checks that `host` can take a package at its end: it exists, is not
// read-only, and CheckNoPackageYet. On failure returns false with a reason
// in *error.
bool CheckGlueHost(const std::string& host, std::string* error);

// Checks that the existing file `program` carries no package yet and is not
// a signed program (a package appended after signing lies outside the
// signature). On failure returns false with a reason in *error. May throw
// TFileError.
bool CheckNoPackageYet(const std::string& program, std::string* error);

// Appends the bytes of the package file `package` (which must be a package
// of its own, starting at offset 0) to the end of `host`, all at once: the
// host is replaced by a copy with the package at its end. On failure
// returns false with a reason in *error, the host unchanged.
bool AppendPackage(const std::string& package, const std::string& host, std::string* error);

}  // namespace dexpac

#endif  // TOOLS_DEXPAC_PACKAGE_IO_H_
