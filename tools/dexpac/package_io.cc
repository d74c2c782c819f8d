// Shared helpers of the package commands.
#include "dexpac/package_io.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>

namespace dexpac {
namespace {

const char* CategoryText(uint32_t category) {
  switch (category) {
    case archive::FILE_ERR_OPEN:
      return "cannot open";
    case archive::FILE_ERR_READ:
      return "cannot read";
    case archive::FILE_ERR_WRITE:
      return "cannot write";
    case archive::FILE_ERR_CLOSE:
      return "cannot close";
    case archive::FILE_ERR_SEEK:
      return "cannot seek in";
  }
  return "cannot use";
}

}  // namespace

platform::Env* ToolEnv() {
  static PinnedClockEnv env(platform::Env::Default(), PinnedClockEnv::PinnedTime());
  return &env;
}

int Guarded(const std::function<int()>& command) {
  try {
    return command();
  } catch (const archive::TFileError& error) {
    return Fail(std::string(CategoryText(error.Category())) + " a file (system error " +
                std::to_string(error.SystemError()) + ")");
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

int RunCommand(const Args& args, const PackageCommand& command) {
  const std::string help_ref = std::string(command.name) + " --help";
  if (IsHelp(args)) {
    std::cout << command.help;
    return kExitSuccess;
  }
  Options options;
  std::string error;
  if (!ParseOptions(args, command.values, command.flags, &options, &error)) {
    return UsageError(error, help_ref);
  }
  size_t count = options.positional.size();
  if (count < command.min_positional ||
      (command.max_positional && count > command.max_positional)) {
    return UsageError(std::string(command.name) + " needs " + command.needs, help_ref);
  }
  return Guarded([&] { return command.body(options); });
}

int PackageFailure(const std::string& package, const archive::TRDexPac& pac) {
  return Fail("'" + package + "': " + archive::PacErrorText(pac.Error()));
}

std::string Printable(const std::string& text) {
  std::string out;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

std::string FormatDosTime(uint32_t dos_time) {
  uint32_t date = dos_time >> 16;
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", (date >> 9) + 1980,
                (date >> 5) & 15, date & 31, (dos_time >> 11) & 31, (dos_time >> 5) & 63,
                (dos_time & 31) * 2);
  return text;
}

std::string MemberPath(const archive::TRDexPacDirItem& item) {
  std::string target = item.TargetText();
  if (target.empty()) return item.NameText();
  if (target.back() != '\\' && target.back() != '/') target += '\\';
  return target + item.NameText();
}

std::string NativePath(const std::string& path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

bool TooShortForPackage(const std::string& path) {
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(NativePath(path), error);
  return !error && size < archive::DexTrailer::kSize;
}

bool AppendPackage(const std::string& package, const std::string& host, std::string* error) {
  std::error_code size_error;
  uintmax_t host_size = std::filesystem::file_size(NativePath(host), size_error);
  uintmax_t package_size = std::filesystem::file_size(NativePath(package), size_error);
  if (size_error) {
    *error = "cannot open '" + host + "'";
    return false;
  }
  if (host_size + package_size > 0xFFFFFFFFu) {
    *error = "'" + host + "' would grow past 4 GiB, beyond the format's 32-bit offsets";
    return false;
  }
  archive::TRDex source(package, "", 0, ToolEnv());
  if (source.StartOffset() != 0) {
    *error = "'" + package + "' is itself appended to a file; only a package file can be glued";
    return false;
  }
  if (!TooShortForPackage(host)) {
    archive::TRDex target(host, "", 0, ToolEnv());
    uint32_t start = 0;
    uint32_t size = 0;
    if (target.FindAppended(&start, &size)) {
      *error = "'" + host + "' already ends with a package";
      return false;
    }
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(package, &bytes, error)) return false;
  std::ofstream out(host, std::ios::binary | std::ios::app);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (out) out.close();
  if (!out) {
    *error = "cannot write '" + host + "'";
    return false;
  }
  return true;
}

}  // namespace dexpac
