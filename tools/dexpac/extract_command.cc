// dexpac extract: members written to their targets, or below a folder for
// inspection. The path of each member is resolved here in native text (the
// folder the user or the system gives, then the member's target folders and
// name converted from the package's code page); the package layer writes
// the member into a new file that replaces whatever is at that path.
#include <set>

#include "archive/path_macros.h"
#include "common/ascii_case.h"
#include "common/code_page_bytes.h"
#include "dexpac/commands.h"
#include "dexpac/package_io.h"
#include "dexpac/progress.h"
#include "platform/native_text.h"

namespace dexpac {
namespace {

const char kExtractHelp[] =
    "Usage: dexpac extract PKG [MEMBER...] [-C DIR] [--install-dir DIR]\n"
    "                      [--password TEXT] [--code-page N]\n"
    "\n"
    "Writes the named members (letter case ignored), or every member, with their\n"
    "stored times. Of several members with one name only the first is taken, as\n"
    "the setup program does.\n"
    "\n"
    "Without -C each member goes to its target folder. A macro becomes the folder\n"
    "it stands for: [WINDIR] and [SYSDIR] are the Windows and system folders\n"
    "(TR_WINDIR and TR_SYSDIR on other systems), [IOSYSDIR] the system folder's\n"
    "iosubsys, [INSTALLDIR] the --install-dir folder; a target without a macro is\n"
    "taken from the current folder. Missing folders below those are created.\n"
    "\n"
    "With -C DIR the targets are kept for inspection below DIR: member x with\n"
    "target [SYSDIR]\\drivers goes to DIR/SYSDIR/drivers/x, and a member without a\n"
    "target to DIR/x.\n"
    "\n"
    "A member whose name or target could lead outside its folder, or whose way\n"
    "passes a symbolic link, is refused and nothing of it is written. A file\n"
    "already there is replaced by a new one, never written into, so a link in\n"
    "its place leads nowhere; a read-only file that has other names (hard links)\n"
    "is refused. Target paths are limited to 255 characters. Names are converted\n"
    "from the package's code page (--code-page, default 932); one this system\n"
    "cannot write is refused. Stops at the first failure.\n";

// A target folder with its macro written as a plain folder name:
// "[SYSDIR]\drivers" becomes "SYSDIR\drivers".
std::string InspectionFolder(const std::string& target) {
  size_t macro = archive::MacroLength(target);
  if (macro == 0) return target;
  std::string rest = target.substr(macro);
  if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') rest = "\\" + rest;
  return target.substr(1, macro - 2) + rest;
}

// The folders of a checked package-text folder path, in order.
std::vector<std::string> Segments(const std::string& folder, uint32_t code_page) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (start < folder.size()) {
    size_t end = start;
    while (end < folder.size() && folder[end] != '\\' && folder[end] != '/') {
      end = common::NextCharacter(folder, end, code_page);
    }
    if (end > start) segments.push_back(folder.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

// Resolves each member's path as the package reaches it, making the
// folders on the way, and counts the members written.
class Extractor : public archive::TRMemberVisitor {
 public:
  Extractor(archive::TRDexPac* pac, const Options& options, Progress* progress)
      : pac_(pac),
        options_(options),
        names_(options),
        env_(ToolEnv()),
        folders_(archive::MacroFolders::FromEnv(env_, options.Value("--install-dir"))),
        progress_(progress) {}

  // Extracts the items `indexes`, stopping at the first failure.
  int Extract(const std::vector<size_t>& indexes) {
    if (pac_->ExtractItems(indexes, this)) return kExitSuccess;
    // A refusal here was said when it was made.
    if (result_ != kExitSuccess) return result_;
    return Fail(names_.MemberPrefix(pac_->Item(current_)) + archive::PacErrorText(pac_->Error()));
  }

  bool Start(size_t index, std::string* path) override {
    current_ = index;
    result_ = PathOf(index, path);
    return result_ == kExitSuccess;
  }

  void Done(size_t index) override { progress_->Advance(pac_->Item(index).Size); }

 private:
  // Where the item at `index` goes, with the folders on the way made.
  int PathOf(size_t index, std::string* path) {
    const archive::TRDexPacDirItem& item = pac_->Item(index);
    const std::string who = names_.MemberPrefix(item);
    const std::string target = item.TargetText();
    const uint32_t code_page = names_.CodePage();
    archive::PathCheck check = archive::CheckMember(target, item.NameText(), code_page);
    // Where a reader would put it: its macro's folder must exist and the
    // joined path fit.
    std::string joined;
    if (check == archive::PathCheck::kOk && !options_.Has("-C")) {
      check = archive::ResolveTargetPath(target, item.NameText(), "", folders_, code_page, &joined);
    }
    if (check != archive::PathCheck::kOk) return Fail(who + archive::PathCheckText(check));

    std::string root = ".";
    std::string rest = target;
    size_t macro = archive::MacroLength(target);
    if (options_.Has("-C")) {
      root = options_.Value("-C");
      rest = InspectionFolder(target);
    } else if (macro > 0) {
      archive::MacroFolder(target, folders_, code_page, &root);
      rest = target.substr(macro);
    }
    std::vector<std::string> parts = Segments(rest, code_page);
    parts.push_back(item.NameText());
    std::vector<std::string> native_parts;
    for (const std::string& part : parts) {
      std::string native;
      if (!names_.ToNative(part, &native)) {
        return Fail(who + "'" + names_.Show(part) + "' cannot be written as a file name here");
      }
      native_parts.push_back(native);
    }
    // Checked before folders are made (so none is made through a link) and
    // again after.
    if (LinkOnTheWay(root, native_parts)) return Fail(who + "a symbolic link lies on the way");
    *path = root;
    std::string error;
    if (!MakeFolder(root, &error)) return Fail(who + error);
    for (size_t i = 0; i + 1 < native_parts.size(); ++i) {
      *path += "/" + native_parts[i];
      if (!MakeFolder(*path, &error)) return Fail(who + error);
    }
    if (LinkOnTheWay(root, native_parts)) return Fail(who + "a symbolic link lies on the way");
    *path += "/" + native_parts.back();
    return kExitSuccess;
  }

 private:
  // Makes the folder `path` and the missing ones above it.
  bool MakeFolder(const std::string& path, std::string* error) {
    uint32_t attributes = env_->GetFileAttributes(path);
    if (attributes != platform::kInvalidAttributes) {
      if (attributes & platform::kAttributeDirectory) return true;
      *error = "'" + path + "' is not a folder";
      return false;
    }
    size_t cut = path.find_last_of("/\\");
    if (cut != std::string::npos && cut > 0 && !MakeFolder(path.substr(0, cut), error)) {
      return false;
    }
    platform::SysError made = env_->CreateDirectory(path);
    if (made != platform::kErrorSuccess && made != platform::kErrorAlreadyExists) {
      *error = "cannot create folder '" + path + "': " + platform::SysErrorText(made);
      return false;
    }
    return true;
  }

  // Whether any of the paths root/a, root/a/b, ... is a link.
  bool LinkOnTheWay(const std::string& root, const std::vector<std::string>& parts) {
    std::string path = root;
    for (const std::string& part : parts) {
      path += "/" + part;
      uint32_t attributes = env_->GetFileAttributes(path);
      if (attributes == platform::kInvalidAttributes) return false;
      if (attributes & platform::kAttributeReparsePoint) return true;
    }
    return false;
  }

  archive::TRDexPac* pac_;
  const Options& options_;
  Names names_;
  platform::Env* env_;
  archive::MacroFolders folders_;
  Progress* progress_;
  size_t current_ = 0;
  int result_ = kExitSuccess;
};

int Extract(const Options& options) {
  int status = kExitFailure;
  auto pac = OpenForReading(options, &status);
  if (!pac) return status;
  Names names(options);
  const uint32_t code_page = names.CodePage();
  // The names asked for, in the package's code page and letter case folded.
  std::set<std::string> asked;
  for (size_t i = 1; i < options.positional.size(); ++i) {
    std::string name;
    if (!names.FromNative(options.positional[i], &name) || !pac->HasItem(name)) {
      return Fail("'" + options.positional[0] + "' has no member '" +
                  Printable(options.positional[i]) + "'");
    }
    asked.insert(common::FoldAsciiCase(name, code_page));
  }
  // The first item of each name, in directory order, among those asked for.
  std::vector<size_t> chosen;
  std::set<std::string> seen;
  uint64_t total = 0;
  for (size_t i = 0; i < pac->ItemCount(); ++i) {
    std::string key = common::FoldAsciiCase(pac->Item(i).NameText(), code_page);
    if (!seen.insert(key).second) continue;
    if (!asked.empty() && !asked.count(key)) continue;
    chosen.push_back(i);
    total += pac->Item(i).Size;
  }
  Progress progress("extracting", total);
  Extractor extractor(pac.get(), options, &progress);
  return extractor.Extract(chosen);
}

}  // namespace

int RunExtractCommand(const Args& args) {
  static const PackageCommand command{"extract", kExtractHelp, {"-C", "--install-dir"}, {}, 1, 0,
                                      "PKG",     Extract};
  return RunCommand(args, command);
}

}  // namespace dexpac
