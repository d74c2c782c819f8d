// Shared helpers of the package commands.
#include "dexpac/package_io.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "archive/pe_image.h"
#include "archive/replacement.h"
#include "platform/native_text.h"

namespace dexpac {
namespace {

// Every byte of `text` outside printable ASCII as \xNN.
std::string EscapeBytes(const std::string& text, bool high_bytes_too) {
  std::string out;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 and 0x7F are always escaped; bytes from 0x80 only when high_bytes_too. For
    // example, "a", newline, "b" becomes "a\x0Ab".
    if (byte < 0x20 || byte == 0x7F || (high_bytes_too && byte >= 0x80)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

// The code page of --code-page; false for anything but a code page the
// system knows.
bool ParseCodePage(const Options& options, uint32_t* code_page) {
  *code_page = kDefaultCodePage;
  if (!options.Has("--code-page")) return true;
  const std::string text = options.Value("--code-page");
  char* end = nullptr;
  // Base 10, and `end` must reach the terminator, so "932x" and "" are refused, as are 0 and
  // anything above 65535.
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  std::string native;
  if (text.empty() || *end != '\0' || value == 0 || value > 65535 ||
      platform::CodePageToNative(static_cast<uint32_t>(value), "a", &native) !=
          platform::kErrorSuccess) {
    return false;
  }
  *code_page = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

int RunCommand(const Args& args, const PackageCommand& command) {
  // Every usage error ends by pointing at "NAME --help".
  const std::string help_ref = std::string(command.name) + " --help";
  if (IsHelp(args)) {
    Print(command.help);
    return kExitSuccess;
  }
  Options options;
  std::string error;
  std::set<std::string> values = command.values;
  // Every command accepts --password and --code-page besides its own options; without them here
  // ParseOptions would reject both.
  values.insert({"--password", "--code-page"});
  if (!ParseOptions(args, values, command.flags, &options, &error)) {
    return UsageError(error, help_ref);
  }
  size_t count = options.positional.size();
  // A max_positional of 0 means no upper limit. With min 2 and max 0, "add PKG a b c" passes and
  // "add PKG" is refused.
  if (count < command.min_positional ||
      (command.max_positional && count > command.max_positional)) {
    return UsageError(std::string(command.name) + " needs " + command.needs, help_ref);
  }
  uint32_t code_page = 0;
  // Checked here once, before the body. The Names constructor ignores ParseCodePage's result, and
  // after a refused value it would silently keep 932.
  if (!ParseCodePage(options, &code_page)) {
    return UsageError("--code-page needs a code page this system knows (932, 1252, ...)", help_ref);
  }
  int64_t now = 0;
  // A failure to read the pinned time stops the command before its body runs.
  if (!PinnedClockEnv::PinnedTime(&now, &error)) return Fail(error);
  return Guarded([&] { return command.body(options); });
}

// The result is ignored: RunCommand has already refused a bad --code-page, so this always yields
// the given code page or 932.
Names::Names(const Options& options) { ParseCodePage(options, &code_page_); }

bool Names::ToNative(const std::string& text, std::string* native) const {
  return platform::CodePageToNative(code_page_, text, native) == platform::kErrorSuccess;
}

bool Names::FromNative(const std::string& native, std::string* text) const {
  return platform::NativeToCodePage(code_page_, native, text) == platform::kErrorSuccess;
}

std::string Names::Show(const std::string& text) const {
  std::string native;
  // With a native form, only control bytes are escaped. Otherwise, every high byte is escaped as
  // well, since the raw code-page bytes would show as the wrong characters.
  if (ToNative(text, &native)) return EscapeBytes(native, false);
  return EscapeBytes(text, true);
}

std::string Names::ShowMember(const archive::TRDexPacDirItem& item) const {
  // MemberPath joins target and name while still in the package's code page; only the joined path
  // is converted for display.
  return Show(archive::MemberPath(item.TargetText(), item.NameText(), code_page_));
}

std::string Names::MemberPrefix(const archive::TRDexPacDirItem& item) const {
  return "member '" + ShowMember(item) + "': ";
}

std::unique_ptr<archive::TRDexPac> NewPackage(const Options& options) {
  // Needs at least one positional argument, the package path; every command shown here asks for at
  // least one.
  auto pac = std::make_unique<archive::TRDexPac>(options.positional[0], options.Value("--password"),
                                                 ToolEnv());
  pac->SetCodePage(Names(options).CodePage());
  return pac;
}

std::unique_ptr<archive::TRDexPac> OpenForReading(const Options& options, int* status) {
  auto pac = NewPackage(options);
  // On failure the reason has already been printed by PackageFailure, and its status goes to the
  // caller.
  if (!pac->OpenRead()) {
    *status = PackageFailure(options.positional[0], *pac);
    return nullptr;
  }
  return pac;
}

int PackageFailure(const std::string& package, const archive::TRDexPac& pac) {
  return Fail("'" + package + "': " + archive::PacErrorText(pac.Error()));
}

std::string Printable(const std::string& text) { return EscapeBytes(text, false); }

std::string FormatDosTime(uint32_t dos_time) {
  uint32_t date = dos_time >> 16;
  char text[32];
  // The low 16 bits are the time (hour in bits 11-15, minute in 5-10, seconds halved in 0-4) and
  // the high 16 bits are the date (years since 1980, month, day). For example, a low word of 27434
  // gives 13:25:20.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (date >> 9) + 1980,
                (date >> 5) & 15, date & 31, (dos_time >> 11) & 31, (dos_time >> 5) & 63,
                (dos_time & 31) * 2);
  return text;
}

std::string MembersHave(size_t count, const std::string& rest) {
  // MembersHave(1, "x") gives "1 member has x" and MembersHave(3, "x") gives "3 members have x".
  return std::to_string(count) + (count == 1 ? " member has " : " members have ") + rest;
}

bool CheckGlueHost(const std::string& host, std::string* error) {
  platform::Env* env = ToolEnv();
  uint32_t attributes = env->GetFileAttributes(host);
  // Any host whose attributes cannot be read is reported as not found.
  if (!platform::IsFileAttributes(attributes)) {
    *error = "cannot open '" + host + "': " + platform::SysErrorText(platform::kErrorFileNotFound);
    return false;
  }
  if (attributes & platform::kAttributeReadOnly) {
    *error = "'" + host + "' is read-only";
    return false;
  }
  return CheckNoPackageYet(host, error);
}

bool CheckNoPackageYet(const std::string& program, std::string* error) {
  platform::Env* env = ToolEnv();
  archive::TRDex container(program, "", 0, env);
  // A file that already ends with a package is refused before anything else is checked.
  if (container.TrailerFound()) {
    *error = "'" + program + "' already ends with a package";
    return false;
  }
  archive::TRFile file(env);
  uint32_t size = 0;
  archive::CertificateTable table;
  // A file counts as signed only when it opens and a certificate table can be read from it; a file
  // that does not open, or has no table, passes.
  if (file.OpenReadOnly(program) && file.GetSize(&size) &&
      archive::ReadCertificateTable(&file, size, &table)) {
    *error = "'" + program +
             "' is signed: a package appended to it would lie outside its signature "
             "(append the package first, then sign)";
    return false;
  }
  return true;
}

bool AppendPackage(const std::string& package, const std::string& host, std::string* error) {
  platform::Env* env = ToolEnv();
  if (!CheckGlueHost(host, error)) return false;
  archive::TRDex source(package, "", 0, env);
  // The bytes are copied as they stand. Only a package starting at offset 0 is accepted, so a
  // package already glued to a program is never copied together with that program.
  if (source.StartOffset() != 0) {
    *error = "'" + package + "' is itself appended to a file; only a package file can be glued";
    return false;
  }
  archive::TRFile host_file(env), package_file(env);
  uint32_t host_size = 0, package_size = 0;
  if (!host_file.OpenReadWrite(host) || !host_file.GetSize(&host_size) ||
      !package_file.OpenReadOnly(package) || !package_file.GetSize(&package_size)) {
    *error = "cannot open '" + host + "' or '" + package + "'";
    return false;
  }
  // The sum is taken in 64 bits so it cannot wrap. For example, a 3 GiB host with a 1.5 GiB
  // package is refused.
  if (uint64_t{host_size} + package_size > 0xFFFFFFFFu) {
    *error = "'" + host + "' would grow past 4 GiB, beyond the format's 32-bit offsets";
    return false;
  }
  archive::TRReplacement replacement(env);
  // The copy takes the host's bytes, then the package's. The host itself is not touched until
  // Commit.
  replacement.Begin(host);
  if (!replacement.CopyFrom(&host_file) || !replacement.Append(&package_file)) {
    *error = "cannot write '" + host + "': what was written did not read back; it is unchanged";
    return false;
  }
  // The host's handle is closed before Commit puts the copy in the host's place.
  host_file.Close();
  replacement.Commit(true, true);
  return true;
}

}  // namespace dexpac
