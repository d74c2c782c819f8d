// Failure messages, output and whole-file input and output for the dexpac
// commands. Files are reached through the native-text Env and the archive's
// file layer.
#include "dexpac/cli.h"

#include <exception>
#include <iostream>
#include <new>

#include "archive/file.h"
#include "archive/replacement.h"
#include "archive/whole_file.h"
#include "common/code_page_bytes.h"
#include "platform/native_text.h"

namespace dexpac {
namespace {

// "cannot <what> 'path': <the system's words>".
std::string SystemFailure(const std::string& what, const std::string& path,
                          platform::SysError error) {
  // With "seek in" and "a.pak" this gives "cannot seek in 'a.pak': " followed by SysErrorText's
  // words for the error.
  return "cannot " + what + " '" + path + "': " + platform::SysErrorText(error);
}

// Maps a TFileError category to the verb SystemFailure puts after "cannot"; any other category
// reads "use".
const char* CategoryText(uint32_t category) {
  switch (category) {
    case archive::FILE_ERR_OPEN:
      return "open";
    case archive::FILE_ERR_READ:
      return "read";
    case archive::FILE_ERR_WRITE:
      return "write";
    case archive::FILE_ERR_CLOSE:
      return "close";
    case archive::FILE_ERR_SEEK:
      return "seek in";
  }
  return "use";
}

}  // namespace

// bad_alloc is caught before std::exception, so it reads "out of memory" instead of its what()
// text; exceptions of other types are not caught here.
int Guarded(const std::function<int()>& command) {
  try {
    return command();
  } catch (const archive::TFileError& error) {
    // A TFileError without a path still gives a whole line, such as "cannot read 'a file': ...".
    std::string path = error.Path().empty() ? "a file" : error.Path();
    return Fail(SystemFailure(CategoryText(error.Category()), path, error.SystemError()));
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

void Print(const std::string& text) { std::cout << platform::NativeToDisplay(text); }

int Fail(const std::string& message) {
  // Standard output is flushed first so text printed earlier shows ahead of the error line when
  // both go to one console.
  std::cout.flush();
  std::cerr << platform::NativeToDisplay("dexpac: " + message) << "\n";
  return kExitFailure;
}

int UsageError(const std::string& message, const std::string& help) {
  // "block needs a subcommand" with help "block --help" prints "dexpac: block needs a subcommand;
  // see 'dexpac block --help'".
  std::cerr << platform::NativeToDisplay("dexpac: " + message + "; see 'dexpac " + help + "'")
            << "\n";
  return kExitUsage;
}

bool IsHelp(const Args& args) {
  // Help only when it is the sole argument; "--help" among other arguments is left to the command.
  return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error) {
  platform::Env* env = platform::NativeTextEnv();
  // *data starts empty, so a failure found before reading leaves nothing in it.
  data->clear();
  // Existence and folder checks come before opening, so a missing file reads as kErrorFileNotFound
  // and a folder gets its own message instead of the file layer's error.
  uint32_t attributes = env->GetFileAttributes(path);
  if (attributes == platform::kInvalidAttributes) {
    *error = SystemFailure("open", path, platform::kErrorFileNotFound);
    return false;
  }
  if (attributes & platform::kAttributeDirectory) {
    *error = "cannot read '" + path + "': it is a folder";
    return false;
  }
  archive::TRFile file(env);
  // The archive layer's read is bounded by kMaxFileSize, so kTooLarge means over 1 GiB; kChanged
  // breaks out to the message after the switch.
  switch (archive::ReadWholeFile(&file, path, kMaxFileSize, data)) {
    case archive::WholeFileError::kNone:
      return true;
    case archive::WholeFileError::kCannotOpen:
      *error = SystemFailure("read", path, file.LastError());
      return false;
    case archive::WholeFileError::kTooLarge:
      *error = "'" + path + "' is too large (over 1 GiB)";
      return false;
    case archive::WholeFileError::kChanged:
      break;
  }
  *error = "cannot read '" + path + "': it changed while being read";
  return false;
}

bool WriteWholeFile(const std::string& path, const uint8_t* data, uint32_t size,
                    std::string* error) {
  platform::Env* env = platform::NativeTextEnv();
  // A missing folder is said at once, not after the file layer's retries.
  size_t separator = common::LastSeparator(path, env->AnsiCodePage());
  // Only a path with a folder part is checked: separator 0 ("\a.bin") names the root and npos a
  // bare name in the current folder; for "out\sub\a.bin" the folder "out\sub" must exist.
  if (separator != std::string::npos && separator > 0 &&
      env->GetFileAttributes(path.substr(0, separator)) == platform::kInvalidAttributes) {
    *error = SystemFailure("write", path, platform::kErrorPathNotFound);
    return false;
  }
  // The bytes are written into the file TRReplacement gives after Begin(path), and Commit comes
  // only after the write.
  archive::TRReplacement replacement(env);
  replacement.Begin(path);
  uint32_t written = 0;
  replacement.File().Write(data, size, &written);
  replacement.Commit(true, true);
  return true;
}

}  // namespace dexpac
