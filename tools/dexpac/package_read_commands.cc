// dexpac list, extract, verify and info: the commands that read a package.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>

#include "dexpac/commands.h"
#include "dexpac/package_io.h"
#include "dexpac/progress.h"

namespace dexpac {
namespace {

namespace fs = std::filesystem;

const char kListHelp[] =
    "Usage: dexpac list PKG [--password TEXT]\n"
    "\n"
    "One line per member, in directory order: its size in bytes, its packed size\n"
    "(the bytes its blocks take in the package), its last-write time, and where\n"
    "it goes (TARGET\\NAME). Control characters in names show as \\xNN. A member\n"
    "whose block chain is broken shows 'broken' and makes the exit status 1.\n";

const char kExtractHelp[] =
    "Usage: dexpac extract PKG [MEMBER...] [-C DIR] [--install-dir DIR]\n"
    "                      [--password TEXT]\n"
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
    "passes a symbolic link, is refused and nothing of it is written. Target\n"
    "paths are limited to 255 characters. Stops at the first failure.\n";

const char kVerifyHelp[] =
    "Usage: dexpac verify PKG [--password TEXT]\n"
    "\n"
    "Reads every block of every member: checks every checksum, decompresses every\n"
    "compressed block, follows every chain and compares the sizes with the\n"
    "directory, and checks that every name and target folder is acceptable.\n"
    "Writes nothing. Exit status 0 only when all of it is sound.\n";

const char kInfoHelp[] =
    "Usage: dexpac info PKG [--password TEXT]\n"
    "\n"
    "Shows where the package lies in its file, its container header (kind,\n"
    "record count, times, store flags, protection) and a summary of its members.\n";

// Opens `package` read-only; null after printing the failure into *status.
std::unique_ptr<archive::TRDexPac> OpenForReading(const Options& options, int* status) {
  const std::string& package = options.positional[0];
  if (TooShortForPackage(package)) {
    *status = Fail("'" + package + "': " + archive::PacErrorText(archive::PacError::kNotPresent));
    return nullptr;
  }
  auto pac = std::make_unique<archive::TRDexPac>(package, options.Value("--password"), ToolEnv());
  if (!pac->OpenRead()) {
    *status = PackageFailure(package, *pac);
    return nullptr;
  }
  return pac;
}

uint64_t TotalSize(archive::TRDexPac* pac) {
  uint64_t total = 0;
  for (size_t i = 0; i < pac->ItemCount(); ++i) total += pac->Item(i).Size;
  return total;
}

int List(const Options& options) {
  int status = kExitFailure;
  auto pac = OpenForReading(options, &status);
  if (!pac) return status;
  std::printf("%12s %12s  %-19s  %s\n", "SIZE", "PACKED", "TIME", "MEMBER");
  uint64_t total = 0;
  uint64_t packed_total = 0;
  size_t broken = 0;
  for (size_t i = 0; i < pac->ItemCount(); ++i) {
    const archive::TRDexPacDirItem& item = pac->Item(i);
    uint64_t packed = 0;
    std::string packed_text = "broken";
    if (pac->PackedSize(i, &packed)) {
      packed_text = std::to_string(packed);
      packed_total += packed;
    } else {
      ++broken;
    }
    total += item.Size;
    std::printf("%12u %12s  %s  %s\n", item.Size, packed_text.c_str(),
                FormatDosTime(item.DosTime).c_str(), Printable(MemberPath(item)).c_str());
  }
  std::printf("%zu members, %llu bytes, %llu packed\n", pac->ItemCount(),
              static_cast<unsigned long long>(total),
              static_cast<unsigned long long>(packed_total));
  std::fflush(stdout);
  if (broken) return Fail(std::to_string(broken) + " members have broken block chains");
  return kExitSuccess;
}

// A target folder with its macro written as a plain folder name:
// "[SYSDIR]\drivers" becomes "SYSDIR\drivers".
std::string InspectionFolder(const std::string& target) {
  if (target.empty() || target[0] != '[') return target;
  size_t close = target.find(']');
  std::string rest = target.substr(close + 1);
  if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') rest = "\\" + rest;
  return target.substr(1, close - 1) + rest;
}

// Whether a symbolic link lies on the way from `root` to `file`.
bool LinkOnTheWay(const fs::path& root, fs::path file) {
  std::error_code code;
  const size_t root_length = root.lexically_normal().string().size();
  while (file.has_relative_path() && file.lexically_normal().string().size() > root_length) {
    if (fs::is_symlink(fs::symlink_status(file, code))) return true;
    file = file.parent_path();
  }
  return false;
}

int ExtractOne(archive::TRDexPac* pac, size_t index, const Options& options) {
  const archive::TRDexPacDirItem& item = pac->Item(index);
  const std::string who = "member '" + Printable(MemberPath(item)) + "': ";
  std::string destination;
  fs::path root = ".";
  if (options.Has("-C")) {
    if (!archive::IsSafeTarget(item.TargetText())) {
      return Fail(who + archive::PathCheckText(archive::PathCheck::kBadTarget));
    }
    root = NativePath(options.Value("-C"));
    destination = NativePath(options.Value("-C") + "/" + InspectionFolder(item.TargetText())) + "/";
  }
  archive::MacroFolders folders =
      archive::MacroFolders::FromEnv(ToolEnv(), options.Value("--install-dir"));
  std::string path;
  archive::PathCheck check =
      archive::ResolveTargetPath(item.TargetText(), item.NameText(), destination, folders, &path);
  if (check != archive::PathCheck::kOk) return Fail(who + archive::PathCheckText(check));
  fs::path file = NativePath(path);
  const std::string target = item.TargetText();
  if (!options.Has("-C") && !target.empty() && target[0] == '[') {
    // Below a macro's folder only what lies under that folder is checked.
    std::string base;
    archive::ResolveTargetPath(target.substr(0, target.find(']') + 1), item.NameText(), "", folders,
                               &base);
    root = NativePath(base.substr(0, base.size() - item.NameText().size()));
  }
  // Checked before folders are made (so none is made through a link) and
  // again after.
  if (LinkOnTheWay(root, file)) return Fail(who + "a symbolic link lies on the way");
  std::error_code code;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), code);
  if (code) return Fail(who + "cannot create folder '" + file.parent_path().string() + "'");
  if (LinkOnTheWay(root, file)) return Fail(who + "a symbolic link lies on the way");
  if (!pac->ExtractAt(index, destination)) {
    if (pac->Error() == archive::PacError::kBadBlock) fs::remove(file, code);
    return Fail(who + archive::PacErrorText(pac->Error()));
  }
  return kExitSuccess;
}

int Extract(const Options& options) {
  int status = kExitFailure;
  auto pac = OpenForReading(options, &status);
  if (!pac) return status;
  // The first item of each name, in directory order, among those asked for.
  for (size_t i = 1; i < options.positional.size(); ++i) {
    if (!pac->HasItem(options.positional[i])) {
      return Fail("'" + options.positional[0] + "' has no member '" +
                  Printable(options.positional[i]) + "'");
    }
  }
  std::vector<size_t> chosen;
  std::set<std::string> seen;
  uint64_t total = 0;
  for (size_t i = 0; i < pac->ItemCount(); ++i) {
    std::string name = pac->Item(i).NameText();
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!seen.insert(key).second) continue;
    bool asked = options.positional.size() == 1;
    for (size_t k = 1; k < options.positional.size() && !asked; ++k) {
      std::string other = options.positional[k];
      for (char& c : other) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      asked = other == key;
    }
    if (!asked) continue;
    chosen.push_back(i);
    total += pac->Item(i).Size;
  }
  pac->SetInstallFolder(options.Value("--install-dir"));
  Progress progress("extracting", total);
  for (size_t index : chosen) {
    int result = ExtractOne(pac.get(), index, options);
    if (result != kExitSuccess) return result;
    progress.Advance(pac->Item(index).Size);
  }
  return kExitSuccess;
}

int Verify(const Options& options) {
  int status = kExitFailure;
  auto pac = OpenForReading(options, &status);
  if (!pac) return status;
  uint64_t total = TotalSize(pac.get());
  {
    Progress progress("verifying", total);
    for (size_t i = 0; i < pac->ItemCount(); ++i) {
      const archive::TRDexPacDirItem& item = pac->Item(i);
      const std::string who = "member '" + Printable(MemberPath(item)) + "': ";
      if (!archive::IsPlainFileName(item.NameText())) {
        return Fail(who + archive::PathCheckText(archive::PathCheck::kBadName));
      }
      if (!archive::IsSafeTarget(item.TargetText())) {
        return Fail(who + archive::PathCheckText(archive::PathCheck::kBadTarget));
      }
      if (!pac->VerifyItem(i)) return Fail(who + archive::PacErrorText(pac->Error()));
      progress.Advance(item.Size);
    }
  }
  std::printf("%zu members, %llu bytes: all sound\n", pac->ItemCount(),
              static_cast<unsigned long long>(total));
  return kExitSuccess;
}

std::string UtcTime(uint32_t seconds) {
  std::time_t value = static_cast<std::time_t>(seconds);
  const std::tm* parts = std::gmtime(&value);
  char text[40] = "?";
  if (parts) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", parts);
  return text;
}

// Whether the header's table entry copy is stored scrambled with a password.
bool IsProtected(const std::string& package, uint32_t start) {
  std::ifstream in(NativePath(package), std::ios::binary);
  uint8_t id[4] = {0, 0, 0, 0};
  in.seekg(start + archive::DexHeader::kTableEntryOffset);
  in.read(reinterpret_cast<char*>(id), sizeof id);
  return in && static_cast<int32_t>(archive::LoadLe32(id)) != archive::RECORD_TABLE;
}

int Info(const Options& options) {
  int status = kExitFailure;
  auto pac = OpenForReading(options, &status);
  if (!pac) return status;
  const archive::DexHeader& header = pac->Header();
  const std::string& package = options.positional[0];
  uint64_t packed = 0;
  size_t broken = 0;
  for (size_t i = 0; i < pac->ItemCount(); ++i) {
    uint64_t size = 0;
    pac->PackedSize(i, &size) ? packed += size : ++broken;
  }
  uint32_t flags = header.StoreFlags;
  std::string flag_names;
  if (flags & archive::STORE_SCRAMBLE) flag_names += " scramble";
  if (flags & archive::STORE_COMPRESS) flag_names += " compress";
  std::printf("package:       %s\n", Printable(package).c_str());
  std::printf("start:         %u%s\n", pac->StartOffset(),
              pac->StartOffset() ? " (appended to a file)" : "");
  std::printf("length:        %u bytes\n", header.ContainerLength);
  std::printf("kind:          %d\n", static_cast<int32_t>(header.Kind));
  std::printf("format word:   0x%X\n", header.FormatWord);
  std::printf("records:       %u\n", header.RecordCount);
  std::printf("created:       %s\n", UtcTime(header.Created).c_str());
  std::printf("modified:      %s\n", UtcTime(header.Modified).c_str());
  std::printf("store flags:   %u%s\n", flags, flag_names.empty() ? " (none)" : flag_names.c_str());
  std::printf("protected:     %s\n",
              IsProtected(package, pac->StartOffset()) ? "yes (scrambled, not encrypted)" : "no");
  std::printf("members:       %zu\n", pac->ItemCount());
  std::printf("data:          %llu bytes, %llu packed\n",
              static_cast<unsigned long long>(TotalSize(pac.get())),
              static_cast<unsigned long long>(packed));
  std::fflush(stdout);
  if (broken) return Fail(std::to_string(broken) + " members have broken block chains");
  return kExitSuccess;
}

const std::set<std::string> kPasswordOnly = {"--password"};

}  // namespace

int RunListCommand(const Args& args) {
  static const PackageCommand command{"list", kListHelp, kPasswordOnly, {}, 1, 1, "one PKG", List};
  return RunCommand(args, command);
}

int RunExtractCommand(const Args& args) {
  static const PackageCommand command{
      "extract", kExtractHelp, {"--password", "-C", "--install-dir"}, {}, 1, 0, "PKG", Extract};
  return RunCommand(args, command);
}

int RunVerifyCommand(const Args& args) {
  static const PackageCommand command{"verify", kVerifyHelp, kPasswordOnly, {},
                                      1,        1,           "one PKG",     Verify};
  return RunCommand(args, command);
}

int RunInfoCommand(const Args& args) {
  static const PackageCommand command{"info", kInfoHelp, kPasswordOnly, {}, 1, 1, "one PKG", Info};
  return RunCommand(args, command);
}

}  // namespace dexpac
