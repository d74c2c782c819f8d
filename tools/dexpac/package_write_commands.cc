// dexpac create, add and delete: the commands that change a package.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>

#include "dexpac/commands.h"
#include "dexpac/options.h"
#include "dexpac/package_io.h"
#include "dexpac/progress.h"

namespace dexpac {
namespace {

namespace fs = std::filesystem;

const char kCreateHelp[] =
    "Usage: dexpac create PKG [--password TEXT] [--kind N] [--no-compress]\n"
    "                         [--no-scramble] [--append-to FILE]\n"
    "\n"
    "Creates PKG as a new, empty package file; PKG must not exist yet.\n"
    "\n"
    "  --password TEXT   protect the package: its header and records are scrambled\n"
    "                    with a key made from TEXT, and every later command needs\n"
    "                    the same --password. Scrambling only hides the contents\n"
    "                    from a casual look: it is NOT encryption and keeps nothing\n"
    "                    secret from anyone who wants to read it.\n"
    "  --kind N          container kind (-32768..32767) that readers may require\n"
    "                    (default 0)\n"
    "  --no-compress     store member blocks without the block compressor\n"
    "  --no-scramble     store member blocks unscrambled\n"
    "  --append-to FILE  when done, append PKG's bytes to the end of FILE (a setup\n"
    "                    program, say); FILE must not end with a package already.\n"
    "                    Every dexpac command reads a package appended to a file.\n"
    "\n"
    "Header times come from SOURCE_DATE_EPOCH (0 when unset), so the same inputs\n"
    "always give the same package bytes.\n";

const char kAddHelp[] =
    "Usage: dexpac add PKG FILE|DIR... [--target FOLDER] [--password TEXT]\n"
    "                  [--append-to FILE] [--kind N] [--no-compress] [--no-scramble]\n"
    "\n"
    "Adds files to PKG, creating it when absent (--kind, --no-compress and\n"
    "--no-scramble apply to a new package, as in 'dexpac create').\n"
    "\n"
    "A FILE becomes a member named after it, with target folder FOLDER. A DIR adds\n"
    "every file below it, in name order: DIR/a/b/x becomes member x with target\n"
    "folder FOLDER\\a\\b (a\\b without --target). A member of the same name, letter\n"
    "case ignored, is replaced; two files of one name in one command are refused.\n"
    "\n"
    "Names must be plain file names: no separators, ':', control characters,\n"
    "'*?\"<>|', \".\" or \"..\", no trailing dot or blank, no device names (CON, NUL,\n"
    "COM1...). FOLDER is a relative folder path without \".\" or \"..\" segments,\n"
    "which may start with a macro that the setup program resolves on the target\n"
    "machine: [WINDIR], [SYSDIR], [IOSYSDIR] (the system folder's iosubsys),\n"
    "[INSTALLDIR]. Member times are the files' last-write times in local time.\n"
    "\n"
    "  --password TEXT   the package's password (scrambling, not encryption)\n"
    "  --append-to FILE  when done, append PKG's bytes to the end of FILE\n";

const char kDeleteHelp[] =
    "Usage: dexpac delete PKG MEMBER... [--password TEXT]\n"
    "\n"
    "Removes the named members (letter case ignored; every member of that name)\n"
    "and frees their blocks. Nothing changes unless every MEMBER exists. The\n"
    "package file does not shrink: freed space is reused by later additions.\n";

const std::set<std::string> kCreateValues = {"--password", "--kind", "--append-to"};
const std::set<std::string> kCreateFlags = {"--no-compress", "--no-scramble"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Applies --kind, --no-compress and --no-scramble to a package about to be
// created.
bool ApplyCreateOptions(const Options& options, archive::TRDexPac* pac, std::string* error) {
  if (options.Has("--kind")) {
    const std::string text = options.Value("--kind");
    char* end = nullptr;
    long kind = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || kind < -32768 || kind > 32767) {
      *error = "--kind needs a number from -32768 to 32767";
      return false;
    }
    pac->SetKind(static_cast<int16_t>(kind));
  }
  pac->SetStoreOptions(!options.flags.count("--no-compress"),
                       !options.flags.count("--no-scramble"));
  return true;
}

int AppendIfAsked(const Options& options, const std::string& package) {
  if (!options.Has("--append-to")) return kExitSuccess;
  std::string error;
  if (!AppendPackage(package, options.Value("--append-to"), &error)) return Fail(error);
  return kExitSuccess;
}

int Create(const Options& options) {
  const std::string& package = options.positional[0];
  std::error_code ignored;
  if (fs::exists(NativePath(package), ignored)) return Fail("'" + package + "' already exists");
  archive::TRDexPac pac(package, options.Value("--password"), ToolEnv());
  std::string error;
  if (!ApplyCreateOptions(options, &pac, &error)) return UsageError(error, "create --help");
  if (!pac.OpenUpdate()) return PackageFailure(package, pac);
  if (!pac.Close()) return PackageFailure(package, pac);
  return AppendIfAsked(options, package);
}

struct Source {
  std::string path;
  std::string name;
  std::string target;
  uint64_t size;
};

std::string JoinTarget(const std::string& target, const std::string& sub) {
  if (sub.empty()) return target;
  if (target.empty()) return sub;
  bool separated = target.back() == '\\' || target.back() == '/';
  return target + (separated ? "" : "\\") + sub;
}

bool AddSource(const fs::path& path, const std::string& target, std::vector<Source>* sources,
               std::string* error) {
  std::error_code code;
  if (!fs::is_regular_file(path, code)) {
    *error = "'" + path.string() + "' is not a regular file";
    return false;
  }
  uint64_t size = fs::file_size(path, code);
  if (code || size > 0xFFFFFFFFu) {
    *error = "'" + path.string() + "' cannot be read, or is 4 GiB or larger";
    return false;
  }
  sources->push_back({path.string(), path.filename().string(), target, size});
  return true;
}

// The files to add, in order, with their member names and targets.
bool Gather(const Args& inputs, const std::string& target, std::vector<Source>* sources,
            std::string* error) {
  for (const std::string& input : inputs) {
    fs::path root(input);
    std::error_code code;
    if (!fs::is_directory(root, code)) {
      if (!AddSource(root, target, sources, error)) return false;
      continue;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(root, code), end; !code && it != end;
         it.increment(code)) {
      if (!it->is_directory(code)) files.push_back(it->path());
    }
    if (code) {
      *error = "cannot read folder '" + input + "'";
      return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string sub = file.parent_path().lexically_relative(root).string();
      if (sub == ".") sub.clear();
      std::replace(sub.begin(), sub.end(), '/', '\\');
      if (!AddSource(file, JoinTarget(target, sub), sources, error)) return false;
    }
  }
  return true;
}

// Every name and target is acceptable, and no name comes twice.
bool CheckSources(const std::vector<Source>& sources, std::string* error) {
  std::map<std::string, std::string> seen;
  for (const Source& source : sources) {
    if (!archive::IsPlainFileName(source.name)) {
      *error = "'" + Printable(source.path) + "': '" + Printable(source.name) +
               "' is not a plain file name";
      return false;
    }
    if (source.target.size() > archive::kMaxItemText || !archive::IsSafeTarget(source.target)) {
      *error = "'" + Printable(source.path) + "': target folder '" + Printable(source.target) +
               "' is not a relative folder (with an optional macro) of at most 255 characters";
      return false;
    }
    auto inserted = seen.emplace(Lower(source.name), source.path);
    if (!inserted.second) {
      *error = "'" + Printable(inserted.first->second) + "' and '" + Printable(source.path) +
               "' would both be member '" + Printable(source.name) + "'";
      return false;
    }
  }
  return true;
}

int Add(const Options& options) {
  const std::string& package = options.positional[0];
  std::vector<Source> sources;
  std::string error;
  Args inputs(options.positional.begin() + 1, options.positional.end());
  if (!Gather(inputs, options.Value("--target"), &sources, &error) ||
      !CheckSources(sources, &error)) {
    return Fail(error);
  }
  if (TooShortForPackage(package)) return Fail("'" + package + "' is not a package");
  archive::TRDexPac pac(package, options.Value("--password"), ToolEnv());
  uint64_t total = 0;
  uint64_t blocks = 0;
  for (const Source& source : sources) {
    total += source.size;
    blocks += source.size / archive::MEMBER_BLOCK_SIZE + 1;
  }
  if (!pac.IsPresent()) {
    if (!ApplyCreateOptions(options, &pac, &error)) return UsageError(error, "add --help");
    pac.SetTableSize(archive::TRDexPac::TableSizeFor(blocks));
  }
  if (!pac.OpenUpdate()) return PackageFailure(package, pac);
  if (pac.IsReadOnly()) return Fail("'" + package + "' is read-only");
  std::string failure;
  {
    Progress progress("adding", total);
    for (const Source& source : sources) {
      while (pac.HasItem(source.name) && pac.DeleteItem(source.name)) {
      }
      if (!pac.AddMember(source.path, source.name, source.target, 0)) {
        failure = "'" + Printable(source.path) + "': " + archive::PacErrorText(pac.Error());
        break;
      }
      progress.Advance(source.size);
    }
  }
  // Members added before a failure are kept, so the package stays whole.
  if (!pac.Close()) return PackageFailure(package, pac);
  if (!failure.empty()) return Fail(failure);
  return AppendIfAsked(options, package);
}

int Delete(const Options& options) {
  const std::string& package = options.positional[0];
  if (TooShortForPackage(package)) return Fail("'" + package + "' is not a package");
  archive::TRDexPac pac(package, options.Value("--password"), ToolEnv());
  if (!pac.OpenUpdate()) return PackageFailure(package, pac);
  if (pac.IsReadOnly()) return Fail("'" + package + "' is read-only");
  for (size_t i = 1; i < options.positional.size(); ++i) {
    if (!pac.HasItem(options.positional[i])) {
      return Fail("'" + package + "' has no member '" + Printable(options.positional[i]) + "'");
    }
  }
  for (size_t i = 1; i < options.positional.size(); ++i) {
    while (pac.HasItem(options.positional[i])) {
      if (!pac.DeleteItem(options.positional[i])) return PackageFailure(package, pac);
    }
  }
  if (!pac.Close()) return PackageFailure(package, pac);
  return kExitSuccess;
}

}  // namespace

int RunCreateCommand(const Args& args) {
  static const PackageCommand command{"create", kCreateHelp, kCreateValues, kCreateFlags,
                                      1,        1,           "one PKG",     Create};
  return RunCommand(args, command);
}

int RunAddCommand(const Args& args) {
  static const PackageCommand command{"add",
                                      kAddHelp,
                                      {"--password", "--kind", "--append-to", "--target"},
                                      kCreateFlags,
                                      2,
                                      0,
                                      "PKG and at least one FILE or DIR",
                                      Add};
  return RunCommand(args, command);
}

int RunDeleteCommand(const Args& args) {
  static const PackageCommand command{
      "delete", kDeleteHelp, {"--password"}, {}, 2, 0, "PKG and at least one MEMBER", Delete};
  return RunCommand(args, command);
}

}  // namespace dexpac
