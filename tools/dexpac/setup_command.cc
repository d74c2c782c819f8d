// dexpac setup: makes a setup program in one step. The stub program is
// copied, every file of the payload folder is packed into one package, the
// package is appended to the copy, and the result is read back and checked
// before it takes the output's name; a failure leaves the output untouched
// and no temporary file behind.
//
// The package is what the setup program reads from its own file: no
// password (it asks for none), each member named after its file with no
// target folder (it extracts by name into the install folder), kind 86 and
// the store flags "scrambled" (plus "compressed" with --compress).
#include "dexpac/setup_command.h"

#include <algorithm>
#include <vector>

#include "archive/dex_pac.h"
#include "archive/file.h"
#include "common/code_page_bytes.h"
#include "dexpac/package_io.h"
#include "dexpac/progress.h"
#include "dexpac/sources.h"
#include "dexpac/tool_env.h"
#include "platform/native_text.h"

namespace dexpac {
namespace {

// The container kind of a setup program's package.
constexpr int16_t kSetupKind = 86;

const char kSetupHelp[] =
    "Usage: dexpac setup STUB PAYLOAD_DIR OUT [--compress] [--key-text TEXT]\n"
    "\n"
    "Makes the setup program OUT: a copy of the program STUB with a package of\n"
    "every file in PAYLOAD_DIR appended, the form the setup program reads from\n"
    "its own file. Each file becomes a member named after it, with no target\n"
    "folder; the package has no password, kind 86 and scrambled blocks. OUT is\n"
    "read back and checked (every block of every member) before it is written;\n"
    "on any failure an existing OUT is left as it was.\n"
    "\n"
    "PAYLOAD_DIR must hold only files (no subfolders), at least one, with plain\n"
    "file names that differ in more than letter case. STUB must not end with a\n"
    "package already, nor be signed: sign OUT, once it is made. Member times are\n"
    "the files' last-write times in local time and header times come from\n"
    "SOURCE_DATE_EPOCH: with TZ=UTC and the same inputs, OUT has the same bytes\n"
    "on every run.\n"
    "\n"
    "  --compress        also compress the blocks (a smaller OUT; the setup\n"
    "                    program then decodes while it installs)\n"
    "  --key-text TEXT   scramble with a key made from TEXT instead of the\n"
    "                    built-in key (readers take the key from the package)\n"
    "  --code-page N     the Windows code page of member names (default 932)\n";

using common::IsPathSeparator;

// `path` with "." and ".." parts resolved and one kind of separator, so that
// two spellings of one place compare equal by text.
std::string Normalised(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  const bool rooted = !path.empty() && IsPathSeparator(path[0]);
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsPathSeparator(path[i])) {
      part += path[i];
      continue;
    }
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string joined = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "/" : "") + parts[i];
  return joined.empty() ? "." : joined;
}

// The folder part of `path`, "." when it has none.
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? "." : path.substr(0, cut + 1);
}

bool FileSize(const std::string& path, uint32_t* size) {
  archive::TRFile file(ToolEnv());
  return file.OpenReadOnly(path) && file.GetSize(size);
}

// The files of `folder`, in name order, as members without targets. Refuses
// a folder that is missing, empty, or holds anything but files with plain,
// distinct names.
bool GatherPayload(const std::string& folder, const Names& names, std::vector<Source>* files,
                   std::string* error) {
  if (!platform::FolderExists(ToolEnv(), folder)) {
    *error = "'" + folder + "' is not a folder";
    return false;
  }
  if (!GatherSources({folder}, "", names, files, error)) return false;
  for (const Source& file : *files) {
    if (!file.target.empty()) {
      *error = "'" + Printable(FolderOf(file.path)) +
               "' is a folder; the payload is one flat folder of files";
      return false;
    }
  }
  if (files->empty()) {
    *error = "'" + folder + "' holds no files";
    return false;
  }
  if (!CheckSources(*files, names, error)) return false;
  std::sort(files->begin(), files->end(),
            [](const Source& a, const Source& b) { return a.name < b.name; });
  return true;
}

// The checks on STUB and OUT that need no work done yet.
bool CheckStubAndOutput(const std::string& stub, const std::string& folder,
                        const std::string& output, std::string* error) {
  if (!platform::FileExists(ToolEnv(), stub)) {
    *error = "'" + stub + "' is not a regular file";
    return false;
  }
  if (Normalised(output) == Normalised(stub)) {
    *error = "OUT must not be STUB itself";
    return false;
  }
  if (Normalised(FolderOf(output)) == Normalised(folder)) {
    *error = "OUT must not lie in PAYLOAD_DIR '" + folder + "'";
    return false;
  }
  return CheckNoPackageYet(stub, error);
}

// Writes the package file `package` holding `files`.
bool BuildPackage(const std::string& package, const std::vector<Source>& files,
                  const Options& options, const Names& names, std::string* error) {
  archive::TRDexPac pac(package, "", ToolEnv());
  pac.SetCodePage(names.CodePage());
  pac.SetKind(kSetupKind);
  pac.SetStoreOptions(options.Has("--compress"), true);
  if (options.Has("--key-text")) pac.SetKeyText(options.Value("--key-text"));
  uint64_t blocks = 0;
  uint64_t total = 0;
  for (const Source& file : files) {
    blocks += file.size / archive::MEMBER_BLOCK_SIZE + 1;
    total += file.size;
  }
  pac.SetTableSize(archive::TRDexPac::TableSizeFor(blocks));
  if (!pac.OpenUpdate()) {
    *error = "'" + package + "': " + archive::PacErrorText(pac.Error());
    return false;
  }
  Progress progress("packing", total);
  for (const Source& file : files) {
    if (!pac.AddMember(file.path, file.name, "", 0)) {
      *error = "'" + Printable(file.path) + "': " + archive::PacErrorText(pac.Error());
      return false;
    }
    progress.Advance(file.size);
  }
  if (!pac.Close()) {
    *error = "'" + package + "': " + archive::PacErrorText(pac.Error());
    return false;
  }
  return true;
}

// Reads `program` back: its package starts where the stub ended and holds
// exactly `files`, in order, each without a target, every block sound.
bool CheckSetupProgram(const std::string& program, uint32_t stub_size,
                       const std::vector<Source>& files, const Names& names, std::string* error) {
  archive::TRDexPac pac(program, "", ToolEnv());
  pac.SetCodePage(names.CodePage());
  const std::string who = "the new setup program '" + program + "'";
  if (!pac.OpenRead()) {
    *error = who + ": " + archive::PacErrorText(pac.Error());
    return false;
  }
  if (pac.StartOffset() != stub_size || pac.ItemCount() != files.size()) {
    *error = who + " does not read back as the stub followed by its package";
    return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const archive::TRDexPacDirItem& item = pac.Item(i);
    if (item.NameText() != files[i].name || item.Size != files[i].size ||
        !item.TargetText().empty()) {
      *error = who + ": member " + std::to_string(i + 1) + " is not '" + names.Show(files[i].name) +
               "' as packed";
      return false;
    }
    if (!pac.VerifyItem(i)) {
      *error = who + ": member '" + names.Show(files[i].name) +
               "': " + archive::PacErrorText(pac.Error());
      return false;
    }
  }
  return true;
}

// Removes the files it names when it goes out of scope.
class TemporaryFiles {
 public:
  explicit TemporaryFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  ~TemporaryFiles() {
    for (const std::string& path : paths_) ToolEnv()->DeleteFile(path);
  }

 private:
  std::vector<std::string> paths_;
};

int Setup(const Options& options) {
  const std::string& stub = options.positional[0];
  const std::string& folder = options.positional[1];
  const std::string& output = options.positional[2];
  if (options.Has("--password")) {
    return UsageError("setup takes no --password: the setup program reads its package without one",
                      "setup --help");
  }
  const Names names(options);
  std::vector<Source> files;
  std::string error;
  if (!CheckStubAndOutput(stub, folder, output, &error) ||
      !GatherPayload(folder, names, &files, &error)) {
    return Fail(error);
  }
  platform::Env* env = ToolEnv();
  const std::string program = output + ".dexpac-tmp";
  const std::string package = output + ".dexpac-pkg";
  TemporaryFiles temporaries({program, package});
  env->DeleteFile(package);
  uint32_t stub_size = 0;
  if (!FileSize(stub, &stub_size) ||
      env->CopyFile(stub, program, false) != platform::kErrorSuccess) {
    return Fail("cannot copy '" + stub + "' to '" + program + "'");
  }
  if (!BuildPackage(package, files, options, names, &error) ||
      !AppendPackage(package, program, &error) ||
      !CheckSetupProgram(program, stub_size, files, names, &error)) {
    return Fail(error);
  }
  if (platform::SysError moved = env->MoveFile(program, output, platform::kMoveReplaceExisting)) {
    return Fail("cannot write '" + output + "': " + platform::SysErrorText(moved));
  }
  uint64_t payload = 0;
  for (const Source& file : files) payload += file.size;
  uint32_t total = 0;
  FileSize(output, &total);
  Print(Printable(output) + ": " + std::to_string(files.size()) +
        (files.size() == 1 ? " member, " : " members, ") + std::to_string(payload) +
        " bytes of payload; " + std::to_string(total) + " bytes: " + std::to_string(stub_size) +
        " of program, " + std::to_string(total - stub_size) + " of package\n");
  return kExitSuccess;
}

}  // namespace

int RunSetupCommand(const Args& args) {
  static const PackageCommand command{
      "setup", kSetupHelp, {"--key-text"}, {"--compress"}, 3, 3, "STUB, PAYLOAD_DIR and OUT",
      Setup};
  return RunCommand(args, command);
}

}  // namespace dexpac
