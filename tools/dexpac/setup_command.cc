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
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "dexpac/package_io.h"
#include "dexpac/progress.h"

namespace dexpac {
namespace {

namespace fs = std::filesystem;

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
    "package already. Member times are the files' last-write times in local\n"
    "time and header times come from SOURCE_DATE_EPOCH: with TZ=UTC and the same\n"
    "inputs, OUT has the same bytes on every run.\n"
    "\n"
    "  --compress        also compress the blocks (a smaller OUT; the setup\n"
    "                    program then decodes while it installs)\n"
    "  --key-text TEXT   scramble with a key made from TEXT instead of the\n"
    "                    built-in key (readers take the key from the package)\n";

struct PayloadFile {
  std::string path;
  std::string name;
  uint32_t size;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The files of `folder` in name order. Refuses a folder that is missing,
// empty, or holds anything but regular files with plain, distinct names.
bool GatherPayload(const std::string& folder, std::vector<PayloadFile>* files, std::string* error) {
  std::error_code code;
  if (!fs::is_directory(NativePath(folder), code)) {
    *error = "'" + folder + "' is not a folder";
    return false;
  }
  std::map<std::string, std::string> seen;
  for (fs::directory_iterator it(NativePath(folder), code), end; !code && it != end;
       it.increment(code)) {
    const std::string path = it->path().string();
    const std::string name = it->path().filename().string();
    if (it->is_directory(code)) {
      *error = "'" + Printable(path) + "' is a folder; the payload is one flat folder of files";
      return false;
    }
    if (!it->is_regular_file(code)) {
      *error = "'" + Printable(path) + "' is not a regular file";
      return false;
    }
    if (!archive::IsPlainFileName(name)) {
      *error = "'" + Printable(path) + "': '" + Printable(name) + "' is not a plain file name";
      return false;
    }
    auto inserted = seen.emplace(Lower(name), name);
    if (!inserted.second) {
      *error = "'" + Printable(inserted.first->second) + "' and '" + Printable(name) + "' in '" +
               folder + "' would both be member '" + Printable(name) + "'";
      return false;
    }
    uintmax_t size = it->file_size(code);
    if (code || size > 0xFFFFFFFFu) {
      *error = "'" + Printable(path) + "' cannot be read, or is 4 GiB or larger";
      return false;
    }
    files->push_back({path, name, static_cast<uint32_t>(size)});
  }
  if (code) {
    *error = "cannot read folder '" + folder + "'";
    return false;
  }
  if (files->empty()) {
    *error = "'" + folder + "' holds no files";
    return false;
  }
  std::sort(files->begin(), files->end(),
            [](const PayloadFile& a, const PayloadFile& b) { return a.name < b.name; });
  return true;
}

// Whether `path` lies directly in `folder`.
bool LiesIn(const std::string& path, const std::string& folder) {
  std::error_code code;
  fs::path parent = fs::weakly_canonical(fs::absolute(NativePath(path)).parent_path(), code);
  fs::path place = fs::weakly_canonical(fs::absolute(NativePath(folder)), code);
  return !code && parent == place;
}

// The checks on STUB and OUT that need no work done yet.
bool CheckStubAndOutput(const std::string& stub, const std::string& folder,
                        const std::string& output, std::string* error) {
  std::error_code code;
  if (!fs::is_regular_file(NativePath(stub), code)) {
    *error = "'" + stub + "' is not a regular file";
    return false;
  }
  if (fs::exists(NativePath(output), code) &&
      fs::equivalent(NativePath(stub), NativePath(output), code)) {
    *error = "OUT must not be STUB itself";
    return false;
  }
  if (LiesIn(output, folder)) {
    *error = "OUT must not lie in PAYLOAD_DIR '" + folder + "'";
    return false;
  }
  if (!TooShortForPackage(stub)) {
    archive::TRDex program(stub, "", 0, ToolEnv());
    uint32_t start = 0;
    uint32_t size = 0;
    if (program.FindAppended(&start, &size)) {
      *error = "'" + stub + "' already ends with a package";
      return false;
    }
  }
  return true;
}

// Writes the package file `package` holding `files`.
bool BuildPackage(const std::string& package, const std::vector<PayloadFile>& files,
                  const Options& options, std::string* error) {
  archive::TRDexPac pac(package, "", ToolEnv());
  pac.SetKind(kSetupKind);
  pac.SetStoreOptions(options.Has("--compress"), true);
  if (options.Has("--key-text")) pac.SetKeyText(options.Value("--key-text"));
  uint64_t blocks = 0;
  uint64_t total = 0;
  for (const PayloadFile& file : files) {
    blocks += file.size / archive::MEMBER_BLOCK_SIZE + 1;
    total += file.size;
  }
  pac.SetTableSize(archive::TRDexPac::TableSizeFor(blocks));
  if (!pac.OpenUpdate()) {
    *error = "'" + package + "': " + archive::PacErrorText(pac.Error());
    return false;
  }
  Progress progress("packing", total);
  for (const PayloadFile& file : files) {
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
                       const std::vector<PayloadFile>& files, std::string* error) {
  archive::TRDexPac pac(program, "", ToolEnv());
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
      *error = who + ": member " + std::to_string(i + 1) + " is not '" + Printable(files[i].name) +
               "' as packed";
      return false;
    }
    if (!pac.VerifyItem(i)) {
      *error = who + ": member '" + Printable(files[i].name) +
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
    std::error_code ignored;
    for (const std::string& path : paths_) fs::remove(NativePath(path), ignored);
  }

 private:
  std::vector<std::string> paths_;
};

int Setup(const Options& options) {
  const std::string& stub = options.positional[0];
  const std::string& folder = options.positional[1];
  const std::string& output = options.positional[2];
  std::vector<PayloadFile> files;
  std::string error;
  if (!CheckStubAndOutput(stub, folder, output, &error) || !GatherPayload(folder, &files, &error)) {
    return Fail(error);
  }
  const std::string program = output + ".dexpac-tmp";
  const std::string package = output + ".dexpac-pkg";
  TemporaryFiles temporaries({program, package});
  std::error_code code;
  fs::remove(NativePath(package), code);
  uintmax_t stub_size = fs::file_size(NativePath(stub), code);
  if (!code) {
    fs::copy_file(NativePath(stub), NativePath(program), fs::copy_options::overwrite_existing,
                  code);
  }
  if (code) return Fail("cannot copy '" + stub + "' to '" + program + "'");
  if (!BuildPackage(package, files, options, &error) || !AppendPackage(package, program, &error) ||
      !CheckSetupProgram(program, static_cast<uint32_t>(stub_size), files, &error)) {
    return Fail(error);
  }
  fs::rename(NativePath(program), NativePath(output), code);
  if (code) return Fail("cannot write '" + output + "'");
  uint64_t payload = 0;
  for (const PayloadFile& file : files) payload += file.size;
  uintmax_t total = fs::file_size(NativePath(output), code);
  std::printf(
      "%s: %zu member%s, %llu bytes of payload; %llu bytes: %llu of program, %llu of "
      "package\n",
      Printable(output).c_str(), files.size(), files.size() == 1 ? "" : "s",
      static_cast<unsigned long long>(payload), static_cast<unsigned long long>(total),
      static_cast<unsigned long long>(stub_size),
      static_cast<unsigned long long>(total - stub_size));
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
