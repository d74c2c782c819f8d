// Native text on posix: the locale's character set, through iconv; and the
// system error texts, written as Windows writes them for the numbers the
// posix layer reports.
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>

#include "platform/env_wrapper.h"
#include "platform/native_text.h"

namespace platform {
namespace {

// The iconv name of a Windows code page.
std::string CharsetOf(uint32_t code_page) {
  if (code_page == 65001) return "UTF-8";
  return "CP" + std::to_string(code_page);
}

SysError Convert(const std::string& from, const std::string& to, const std::string& text,
                 std::string* out) {
  out->clear();
  iconv_t converter = iconv_open(to.c_str(), from.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return kErrorInvalidParameter;
  std::string input = text;
  char* in = input.empty() ? nullptr : &input[0];
  size_t in_left = input.size();
  SysError error = kErrorSuccess;
  while (in_left > 0) {
    char buffer[256];
    char* at = buffer;
    size_t out_left = sizeof buffer;
    size_t result = iconv(converter, &in, &in_left, &at, &out_left);
    out->append(buffer, static_cast<size_t>(at - buffer));
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      error = kErrorNoUnicodeTranslation;
      break;
    }
  }
  iconv_close(converter);
  if (error != kErrorSuccess) out->clear();
  return error;
}

// The locale's character set. The C locale's is plain ASCII, which no file
// name beyond ASCII fits; it is taken for UTF-8, as file names on such a
// system are written in practice.
std::string NativeCharset() {
  std::string charset = nl_langinfo(CODESET);
  return charset == "ANSI_X3.4-1968" || charset == "ASCII" ? "UTF-8" : charset;
}

struct ErrorText {
  SysError error;
  const char* text;
};

const ErrorText kErrorTexts[] = {
    {kErrorFileNotFound, "The system cannot find the file specified."},
    {kErrorPathNotFound, "The system cannot find the path specified."},
    {kErrorTooManyOpenFiles, "The system cannot open the file."},
    {kErrorAccessDenied, "Access is denied."},
    {kErrorInvalidHandle, "The handle is invalid."},
    {kErrorNotEnoughMemory, "Not enough storage is available to process this command."},
    {kErrorWriteProtect, "The media is write protected."},
    {kErrorGenFailure, "A device attached to the system is not functioning."},
    {kErrorSharingViolation,
     "The process cannot access the file because it is being used by another process."},
    {kErrorHandleEof, "Reached the end of the file."},
    {kErrorHandleDiskFull, "The disk is full."},
    {kErrorNotSupported, "The request is not supported."},
    {kErrorFileExists, "The file exists."},
    {kErrorInvalidParameter, "The parameter is incorrect."},
    {kErrorDiskFull, "There is not enough space on the disk."},
    {kErrorNegativeSeek,
     "An attempt was made to move the file pointer before the beginning of the file."},
    {kErrorDirNotEmpty, "The directory is not empty."},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists."},
    {kErrorFilenameTooLong, "The filename or extension is too long."},
    {kErrorFileTooLarge, "The file size exceeds the limit allowed and cannot be saved."},
    {kErrorNoUnicodeTranslation,
     "No mapping for the Unicode character exists in the target multi-byte code page."},
};

// The default Env, whose paths are the locale's bytes already; only the code
// page it reports differs: no character of native text has a second byte
// that could be taken for a separator (UTF-8 and EUC use bytes from 0x80 up).
class NativeEnv : public EnvWrapper {
 public:
  NativeEnv() : EnvWrapper(Env::Default()) {}
  uint32_t AnsiCodePage() override { return 65001; }
};

}  // namespace

Env* NativeTextEnv() {
  static NativeEnv* env = new NativeEnv;
  return env;
}

std::vector<std::string> NativeArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

SysError CodePageToNative(uint32_t code_page, const std::string& text, std::string* native) {
  return Convert(CharsetOf(code_page), NativeCharset(), text, native);
}

SysError NativeToCodePage(uint32_t code_page, const std::string& native, std::string* text) {
  return Convert(NativeCharset(), CharsetOf(code_page), native, text);
}

std::string NativeToDisplay(const std::string& native) { return native; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

std::string SysErrorText(SysError error) {
  for (const ErrorText& known : kErrorTexts) {
    if (known.error == error) return known.text;
  }
  return "system error " + std::to_string(error);
}

}  // namespace platform
