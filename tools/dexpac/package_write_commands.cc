// dexpac create, add and delete: the commands that change a package. Each
// changes the package all at once when it succeeds, and not at all when it
// fails or is stopped (the package layer writes a copy that takes the
// package's place at the end).
#include <cstdlib>

#include "dexpac/commands.h"
#include "dexpac/options.h"
#include "dexpac/package_io.h"
#include "dexpac/progress.h"
#include "dexpac/sources.h"
#include "platform/native_text.h"

namespace dexpac {
namespace {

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
    "                    program, say); FILE must not end with a package already\n"
    "                    nor be signed (sign it once the package is appended).\n"
    "                    Every dexpac command reads a package appended to a file.\n"
    "  --code-page N     the Windows code page member names are stored in\n"
    "                    (default 932, which holds every ASCII name as well)\n"
    "\n"
    "Header times come from SOURCE_DATE_EPOCH (0 when unset), so the same inputs\n"
    "always give the same package bytes. A package that cannot be finished leaves\n"
    "no file behind.\n";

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
    "Member names and targets are stored in a Windows code page (--code-page,\n"
    "default 932); a name that code page cannot hold is refused.\n"
    "\n"
    "Changes are made all at once: when anything fails, or the command is\n"
    "stopped, PKG is as it was before (a new PKG is not made at all). The package\n"
    "of a signed program is never changed, since that would break the signature.\n"
    "\n"
    "  --password TEXT   the package's password (scrambling, not encryption)\n"
    "  --append-to FILE  when done, append PKG's bytes to the end of FILE\n"
    "  --code-page N     the Windows code page of member names (default 932)\n";

const char kDeleteHelp[] =
    "Usage: dexpac delete PKG MEMBER... [--password TEXT]\n"
    "\n"
    "Removes the named members (letter case ignored; every member of that name)\n"
    "and frees their blocks. Nothing changes unless every MEMBER exists, and\n"
    "nothing changes when the command fails or is stopped. The package file does\n"
    "not shrink: freed space is reused by later additions.\n"
    "\n"
    "  --password TEXT   the package's password\n"
    "  --code-page N     the Windows code page of member names (default 932)\n";

// The value options and flags of create; add takes the same flags and, besides these values,
// --target.
const std::set<std::string> kCreateValues = {"--kind", "--append-to"};
const std::set<std::string> kCreateFlags = {"--no-compress", "--no-scramble"};

// Applies --kind, --no-compress and --no-scramble to a package about to be
// created.
bool ApplyCreateOptions(const Options& options, archive::TRDexPac* pac, std::string* error) {
  if (options.Has("--kind")) {
    const std::string text = options.Value("--kind");
    char* end = nullptr;
    long kind = std::strtol(text.c_str(), &end, 10);
    // For example, "-5" and "32767" are accepted, while "70000", "" and "5x" are refused.
    if (text.empty() || *end != '\0' || kind < -32768 || kind > 32767) {
      *error = "--kind needs a number from -32768 to 32767";
      return false;
    }
    pac->SetKind(static_cast<int16_t>(kind));
  }
  // Always applied, so compression and scrambling stay on unless their --no- flag is given.
  pac->SetStoreOptions(!options.flags.count("--no-compress"),
                       !options.flags.count("--no-scramble"));
  return true;
}

// Glues the finished package to --append-to; a package that was new is
// removed again when that fails, so a refused command leaves nothing.
int AppendIfAsked(const Options& options, bool package_is_new) {
  // Without --append-to there is nothing to glue, and the command has succeeded.
  if (!options.Has("--append-to")) return kExitSuccess;
  const std::string& package = options.positional[0];
  std::string error;
  bool appended = false;
  try {
    appended = AppendPackage(package, options.Value("--append-to"), &error);
  } catch (const archive::TFileError&) {
    // A new package is removed before the error goes on, so a failed glue leaves no file behind;
    // an existing package is kept.
    if (package_is_new) ToolEnv()->DeleteFile(package);
    throw;
  }
  if (appended) return kExitSuccess;
  if (package_is_new) ToolEnv()->DeleteFile(package);
  return Fail(error);
}

// Refuses --append-to before anything is made when the host cannot take it.
bool HostAccepted(const Options& options, std::string* error) {
  // Run before anything is made, so a host that cannot take the package stops the command with no
  // package written.
  return !options.Has("--append-to") || CheckGlueHost(options.Value("--append-to"), error);
}

bool Exists(const std::string& path) {
  return ToolEnv()->GetFileAttributes(path) != platform::kInvalidAttributes;
}

// A new package's folder must exist; said at once, not after the file
// layer's retries.
bool FolderAccepted(const std::string& package, std::string* error) {
  // Only a folder part with text of its own is checked. "out/p.pac" checks "out", while "p.pac"
  // and "/p.pac" (cut 0) pass at once.
  size_t cut = package.find_last_of("/\\");
  if (cut == std::string::npos || cut == 0 || Exists(package.substr(0, cut))) return true;
  *error =
      "cannot write '" + package + "': " + platform::SysErrorText(platform::kErrorPathNotFound);
  return false;
}

int Create(const Options& options) {
  const std::string& package = options.positional[0];
  // Checked first: create never opens an existing path, so it cannot change an existing package.
  if (Exists(package)) return Fail("'" + package + "' already exists");
  std::string error;
  // Both checks run before NewPackage, so a refused folder or host leaves no file behind.
  if (!FolderAccepted(package, &error) || !HostAccepted(options, &error)) return Fail(error);
  auto pac = NewPackage(options);
  // A bad --kind is reported as a usage error before anything is opened.
  if (!ApplyCreateOptions(options, pac.get(), &error)) return UsageError(error, "create --help");
  // OpenUpdate followed at once by Close writes a package with no members.
  if (!pac->OpenUpdate()) return PackageFailure(package, *pac);
  if (!pac->Close()) return PackageFailure(package, *pac);
  // The package object is released before its file is read back for --append-to.
  pac.reset();
  return AppendIfAsked(options, true);
}

int Add(const Options& options) {
  const std::string& package = options.positional[0];
  Names names(options);
  std::vector<Source> sources;
  std::string error;
  std::string target;
  // --target defaults to empty, which converts to an empty target: members of a DIR then get only
  // their subfolders, such as a\b.
  if (!names.FromNative(options.Value("--target"), &target)) {
    return Fail("target folder '" + options.Value("--target") +
                "' cannot be written in code page " + std::to_string(names.CodePage()));
  }
  Args inputs(options.positional.begin() + 1, options.positional.end());
  // Every input is gathered and checked before the package is touched, so a bad name or a
  // duplicate stops the command with nothing written.
  if (!GatherSources(inputs, target, names, &sources, &error) ||
      !CheckSources(sources, names, &error)) {
    return Fail(error);
  }
  // Recorded before anything is made, so AppendIfAsked knows whether a failed glue should remove
  // the package.
  bool package_is_new = !Exists(package);
  if (package_is_new && (!FolderAccepted(package, &error) || !HostAccepted(options, &error))) {
    return Fail(error);
  }
  auto pac = NewPackage(options);
  uint64_t total = 0;
  uint64_t blocks = 0;
  for (const Source& source : sources) {
    total += source.size;
    // One block per MEMBER_BLOCK_SIZE bytes, plus one, counted per source: an empty file counts 1,
    // and a file of exactly one block's size counts 2. Only used to size a new package's table.
    blocks += source.size / archive::MEMBER_BLOCK_SIZE + 1;
  }
  // The create options and the table size apply only to a package that does not exist yet; for an
  // existing one they are ignored.
  if (!pac->IsPresent()) {
    if (!ApplyCreateOptions(options, pac.get(), &error)) return UsageError(error, "add --help");
    pac->SetTableSize(archive::TRDexPac::TableSizeFor(blocks));
  }
  if (!pac->OpenUpdate()) return PackageFailure(package, *pac);
  // Refused after opening: a read-only package is reported here rather than as a later write
  // failure.
  if (pac->IsReadOnly()) return Fail("'" + package + "' is read-only");
  {
    Progress progress("adding", total);
    for (const Source& source : sources) {
      bool done = true;
      while (done && pac->HasItem(source.name)) done = pac->DeleteItem(source.name);
      if (!done || !pac->AddMember(source.path, source.name, source.target, 0)) {
        // Nothing is saved: the package stays as it was.
        return Fail("'" + Printable(source.path) + "': " + archive::PacErrorText(pac->Error()) +
                    "; '" + package + "' is unchanged");
      }
      // Advances by the file's size, which matches the total given to Progress.
      progress.Advance(source.size);
    }
  }
  // Changes are saved only here; any earlier return leaves the package as it was.
  if (!pac->Close()) return PackageFailure(package, *pac);
  pac.reset();
  // Uses the state recorded before the package was made, so only a package this command created is
  // removed when the glue fails.
  return AppendIfAsked(options, package_is_new);
}

int Delete(const Options& options) {
  const std::string& package = options.positional[0];
  Names names(options);
  auto pac = NewPackage(options);
  // A missing package is refused before OpenUpdate, which could otherwise make a new one.
  if (!pac->IsPresent()) {
    return Fail("'" + package + "': " + archive::PacErrorText(archive::PacError::kNotPresent));
  }
  if (!pac->OpenUpdate()) return PackageFailure(package, *pac);
  if (pac->IsReadOnly()) return Fail("'" + package + "' is read-only");
  std::vector<std::string> members;
  // Every name is converted and looked up before any deletion, so a single unknown MEMBER stops
  // the command with nothing removed.
  for (size_t i = 1; i < options.positional.size(); ++i) {
    std::string name;
    if (!names.FromNative(options.positional[i], &name) || !pac->HasItem(name)) {
      return Fail("'" + package + "' has no member '" + Printable(options.positional[i]) + "'");
    }
    members.push_back(name);
  }
  for (const std::string& name : members) {
    // Loops because several members can share one name; each DeleteItem removes one of them.
    while (pac->HasItem(name)) {
      if (!pac->DeleteItem(name)) return PackageFailure(package, *pac);
    }
  }
  // Nothing is saved until this Close, after every name has been deleted.
  if (!pac->Close()) return PackageFailure(package, *pac);
  return kExitSuccess;
}

}  // namespace

int RunCreateCommand(const Args& args) {
  static const PackageCommand command{"create", kCreateHelp, kCreateValues, kCreateFlags,
                                      1,        1,           "one PKG",     Create};
  return RunCommand(args, command);
}

int RunAddCommand(const Args& args) {
  // At least two positional arguments (PKG and one input), with no upper limit.
  static const PackageCommand command{
      "add", kAddHelp, {"--kind", "--append-to", "--target"}, kCreateFlags,
      2,     0,        "PKG and at least one FILE or DIR",    Add};
  return RunCommand(args, command);
}

int RunDeleteCommand(const Args& args) {
  // At least PKG and one MEMBER, with no upper limit.
  static const PackageCommand command{
      "delete", kDeleteHelp, {}, {}, 2, 0, "PKG and at least one MEMBER", Delete};
  return RunCommand(args, command);
}

}  // namespace dexpac
