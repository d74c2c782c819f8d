// A sample program of the demo payload. It stands in for one of the
// console's programs, so that the setup program has real Windows programs to
// install, store in packages and start. It writes one line saying what it is
// to its standard output, when it has one, and ends with exit status 0.
//
// Built with TR_RECORD_COMMAND_LINE=1 (the console program's stand-in), it
// first writes the command line it was started with, exactly as
// GetCommandLineA gives it and without a line end, into the file
// "<its name>.cmdline.txt" beside itself, replacing an earlier one; when that
// file cannot be written it ends with exit status 1. Nothing else is done
// for any argument ("/update", "/uninstall" ...), so starting it is harmless.
//
// This is not part of the setup program: it is a Windows program of its
// own, so it calls the Windows API directly.
#include <windows.h>

#include <cstring>

#ifndef TR_RECORD_COMMAND_LINE
#define TR_RECORD_COMMAND_LINE 0
#endif

namespace {

// Writes all of `text`; false when the handle is missing or a write fails.
bool WriteAll(HANDLE file, const char* text, DWORD length) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return false;
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(file, text, length, &written, nullptr) || written == 0) return false;
    text += written;
    length -= written;
  }
  return true;
}

// The program's own path into `path`; false when it does not fit.
bool OwnPath(char (&path)[MAX_PATH]) {
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return length > 0 && length < MAX_PATH;
}

// Where the record goes: the program's path with ".exe" replaced by
// ".cmdline.txt" (appended when the name has no ".exe").
bool RecordPath(const char* program, char (&path)[MAX_PATH]) {
  static const char kSuffix[] = ".cmdline.txt";
  size_t length = std::strlen(program);
  if (length >= 4 && lstrcmpiA(program + length - 4, ".exe") == 0) length -= 4;
  if (length + sizeof kSuffix > MAX_PATH) return false;
  std::memcpy(path, program, length);
  std::memcpy(path + length, kSuffix, sizeof kSuffix);
  return true;
}

bool RecordCommandLine(const char* program) {
  char path[MAX_PATH];
  if (!RecordPath(program, path)) return false;
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const char* command_line = GetCommandLineA();
  bool written = WriteAll(file, command_line, static_cast<DWORD>(std::strlen(command_line)));
  return CloseHandle(file) && written;
}

void SayWhatItIs(const char* program) {
  const char* name = program;
  for (const char* c = program; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  static const char kLine[] =
      ": a sample program of the Halvane Enterprise demo payload, not the real program.\r\n";
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (WriteAll(out, name, static_cast<DWORD>(std::strlen(name)))) {
    WriteAll(out, kLine, sizeof kLine - 1);
  }
}

}  // namespace

int main() {
  char program[MAX_PATH];
  if (!OwnPath(program)) return 1;
  if (TR_RECORD_COMMAND_LINE && !RecordCommandLine(program)) return 1;
  SayWhatItIs(program);
  return 0;
}
