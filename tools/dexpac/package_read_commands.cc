// dexpac list, verify and info: the commands that read a package without
// writing anything. (extract is in extract_command.cc.)
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "dexpac/commands.h"
#include "dexpac/package_io.h"
#include "dexpac/progress.h"

namespace dexpac {
namespace {

const char kListHelp[] =
    "Usage: dexpac list PKG [--password TEXT]\n"
    "\n"
    "One line per member, in directory order: its size in bytes, its packed size\n"
    "(the bytes its blocks take in the package), its last-write time, and where\n"
    "it goes (TARGET\\NAME). Control characters in names show as \\xNN, and so\n"
    "does every byte of a name this system cannot show. A member whose block\n"
    "chain is broken shows 'broken' and makes the exit status 1.\n"
    "\n"
    "  --password TEXT   the package's password\n"
    "  --code-page N     the Windows code page of member names (default 932)\n";

const char kVerifyHelp[] =
    "Usage: dexpac verify PKG [--password TEXT]\n"
    "\n"
    "Reads every block of every member: checks every checksum, decompresses every\n"
    "compressed block, follows every chain and compares the sizes with the\n"
    "directory, and checks that every name and target folder is acceptable (and\n"
    "together no longer than 255 characters). Writes nothing. Exit status 0 only\n"
    "when all of it is sound.\n";

const char kInfoHelp[] =
    "Usage: dexpac info PKG [--password TEXT]\n"
    "\n"
    "Shows where the package lies in its file (appended to a program, and before\n"
    "its code signature when the program was signed), its container header (kind,\n"
    "record count, times, store flags, protection) and a summary of its members.\n";

// Summed in 64 bits; verify uses it as the progress total and in its summary, and info uses it for
// its data line.
uint64_t TotalSize(archive::TRDexPac* pac) {
  uint64_t total = 0;
  for (size_t i = 0; i < pac->ItemCount(); ++i) total += pac->Item(i).Size;
  return total;
}

int List(const Options& options) {
  // Overwritten by OpenForReading with the printed failure's status when the package cannot be
  // opened.
  int status = kExitFailure;
  auto pac = OpenForReading(options, &status);
  if (!pac) return status;
  Names names(options);
  char line[128];
  // The column widths match the rows: 12 characters per size, and 19 for "YYYY-MM-DD HH:MM:SS".
  std::snprintf(line, sizeof line, "%12s %12s  %-19s  %s\n", "SIZE", "PACKED", "TIME", "MEMBER");
  Print(line);
  uint64_t total = 0;
  uint64_t packed_total = 0;
  size_t broken = 0;
  for (size_t i = 0; i < pac->ItemCount(); ++i) {
    const archive::TRDexPacDirItem& item = pac->Item(i);
    uint64_t packed = 0;
    std::string packed_text = "broken";
    // A false return marks a broken block chain. That member still gets a line and its size still
    // counts, but its packed size shows "broken" and is left out of packed_total.
    if (pac->PackedSize(i, &packed)) {
      packed_text = std::to_string(packed);
      packed_total += packed;
    } else {
      ++broken;
    }
    total += item.Size;
    std::snprintf(line, sizeof line, "%12u %12s  %s  ", item.Size, packed_text.c_str(),
                  FormatDosTime(item.DosTime).c_str());
    // The name is appended after the snprintf, so a long member path is never cut to the 128-byte
    // buffer.
    Print(line + names.ShowMember(item) + "\n");
  }
  std::snprintf(line, sizeof line, "%zu %s, %llu bytes, %llu packed\n", pac->ItemCount(),
                pac->ItemCount() == 1 ? "member" : "members",
                static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(packed_total));
  Print(line);
  // The whole listing and its totals are printed before the failure status.
  if (broken) return Fail(MembersHave(broken, "a broken block chain"));
  return kExitSuccess;
}

// Checks each member's name and target as the package reaches it, and
// counts the members verified.
class Verifier : public archive::TRMemberVisitor {
 public:
  Verifier(archive::TRDexPac* pac, const Names& names, Progress* progress)
      : pac_(pac), names_(names), progress_(progress) {}

  // Runs as the package reaches each member. It returns false when the member's name or target
  // fails CheckMember, and it keeps the index and check result so Failure can name the member and
  // the reason.
  bool Start(size_t index, std::string*) override {
    current_ = index;
    const archive::TRDexPacDirItem& item = pac_->Item(index);
    check_ = archive::CheckMember(item.TargetText(), item.NameText(), names_.CodePage());
    return check_ == archive::PathCheck::kOk;
  }

  // Advances by the member's full size, so the progress adds up to the TotalSize given to
  // Progress.
  void Done(size_t index) override { progress_->Advance(pac_->Item(index).Size); }

  // Why the run stopped, for the member it stopped at.
  std::string Failure() const {
    // A failed path check is reported as such; otherwise the stop came from the package layer and
    // its last error is given.
    return names_.MemberPrefix(pac_->Item(current_)) + (check_ != archive::PathCheck::kOk
                                                            ? archive::PathCheckText(check_)
                                                            : archive::PacErrorText(pac_->Error()));
  }

 private:
  archive::TRDexPac* pac_;
  // A reference, so the Names must outlive the Verifier; in Verify both live in the same function.
  const Names& names_;
  Progress* progress_;
  size_t current_ = 0;
  archive::PathCheck check_ = archive::PathCheck::kOk;
};

int Verify(const Options& options) {
  int status = kExitFailure;
  auto pac = OpenForReading(options, &status);
  if (!pac) return status;
  Names names(options);
  uint64_t total = TotalSize(pac.get());
  {
    // The inner scope ends progress and verifier before the summary line is printed.
    Progress progress("verifying", total);
    Verifier verifier(pac.get(), names, &progress);
    // Indices 0 to ItemCount()-1, so every member is verified, in directory order.
    std::vector<size_t> all(pac->ItemCount());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    // On any failure the summary is never printed, and the message names the member the run
    // stopped at.
    if (!pac->VerifyItems(all, &verifier)) return Fail(verifier.Failure());
  }
  Print(std::to_string(pac->ItemCount()) + (pac->ItemCount() == 1 ? " member, " : " members, ") +
        std::to_string(total) + " bytes: all sound\n");
  return kExitSuccess;
}

// How the package lies in its file, after its start offset.
const char* Placement(archive::TRDexPac* pac) {
  // Checked before the start offset, so a package that lies before a signature gets that note
  // rather than the plain one.
  if (pac->BeforeSignature()) return " (appended to a file, before its code signature)";
  return pac->StartOffset() ? " (appended to a file)" : "";
}

std::string UtcTime(uint32_t seconds) {
  std::time_t value = static_cast<std::time_t>(seconds);
  // gmtime can return null; the text then stays "?".
  const std::tm* parts = std::gmtime(&value);
  char text[40] = "?";
  if (parts) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", parts);
  return text;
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
    // Counts packed bytes and broken chains the same way as list, so both commands agree.
    pac->PackedSize(i, &size) ? packed += size : ++broken;
  }
  uint32_t flags = header.StoreFlags;
  std::string flag_names;
  // Only these two bits get names; any other bits show only in the number.
  if (flags & archive::STORE_SCRAMBLE) flag_names += " scramble";
  if (flags & archive::STORE_COMPRESS) flag_names += " compress";
  char text[160];
  std::string out = "package:       " + Printable(package) + "\n";
  std::snprintf(text, sizeof text,
                "start:         %u%s\n"
                "length:        %u bytes\n"
                "kind:          %d\n"
                "format word:   0x%X\n"
                "records:       %u\n",
                pac->StartOffset(), Placement(pac.get()), header.ContainerLength,
                static_cast<int32_t>(header.Kind), header.FormatWord, header.RecordCount);
  out += text;
  out += "created:       " + UtcTime(header.Created) + "\n";
  out += "modified:      " + UtcTime(header.Modified) + "\n";
  out += "store flags:   " + std::to_string(flags) + (flag_names.empty() ? " (none)" : flag_names) +
         "\n";
  out += std::string("protected:     ") +
         (pac->IsProtected() ? "yes (scrambled, not encrypted)" : "no") + "\n";
  std::snprintf(text, sizeof text,
                "members:       %zu\n"
                "data:          %llu bytes, %llu packed\n",
                pac->ItemCount(), static_cast<unsigned long long>(TotalSize(pac.get())),
                static_cast<unsigned long long>(packed));
  out += text;
  Print(out);
  // As with list, the whole report is printed before the failure status.
  if (broken) return Fail(MembersHave(broken, "a broken block chain"));
  return kExitSuccess;
}

}  // namespace

int RunListCommand(const Args& args) {
  // Built once on first use. With min and max both 1, the command takes exactly one positional
  // argument, the package.
  static const PackageCommand command{"list", kListHelp, {}, {}, 1, 1, "one PKG", List};
  return RunCommand(args, command);
}

int RunVerifyCommand(const Args& args) {
  static const PackageCommand command{"verify", kVerifyHelp, {}, {}, 1, 1, "one PKG", Verify};
  return RunCommand(args, command);
}

int RunInfoCommand(const Args& args) {
  static const PackageCommand command{"info", kInfoHelp, {}, {}, 1, 1, "one PKG", Info};
  return RunCommand(args, command);
}

}  // namespace dexpac
