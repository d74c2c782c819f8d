// Native text on Windows: UTF-8, turned into UTF-16 for the wide file
// functions, so that the package tool reaches every name whatever the
// system's ANSI code page. Code page texts go through UTF-16 with
// MultiByteToWideChar and WideCharToMultiByte, refusing what the other side
// cannot hold instead of putting a best-fit or default character in its
// place.
#include "platform/env_wrapper.h"
#include "platform/native_text.h"
#include "platform/win32/win32_file.h"
#include "platform/win32/windows_api.h"

// After windows_api.h, which it needs.
#include <shellapi.h>

namespace platform {
namespace {

// `text` in `code_page` as UTF-16; false when it is not well formed there.
bool ToWide(UINT code_page, const std::string& text, std::wstring* wide) {
  wide->clear();
  if (text.empty()) return true;
  // An empty input has already returned true, because MultiByteToWideChar fails on a zero length
  // and the text would otherwise look malformed. This first pass has no buffer and only measures:
  // it returns the number of UTF-16 units needed, or 0 when MB_ERR_INVALID_CHARS finds a byte
  // sequence that is invalid in `code_page`.
  int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(),
                                   static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<size_t>(length));
  // The second pass writes into the buffer the first pass sized. It succeeds only if exactly
  // `length` units come back. For example, "é" in UTF-8 is two bytes but gives a length of 1.
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(),
                             static_cast<int>(text.size()), &(*wide)[0], length) == length;
}

// UTF-16 in `code_page`; false when a character has no exact form there.
bool FromWide(UINT code_page, const std::wstring& wide, std::string* text) {
  text->clear();
  if (wide.empty()) return true;
  // UTF-8 takes no best-fit flag and has no default character.
  const bool utf8 = code_page == CP_UTF8;
  // WideCharToMultiByte with CP_UTF8 needs zero flags and a null used-default pointer. Other code
  // pages get WC_NO_BEST_FIT_CHARS, so a character with no exact form sets used_default instead of
  // quietly becoming a similar-looking one.
  DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used = utf8 ? nullptr : &used_default;
  int length = WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()),
                                   nullptr, 0, nullptr, used);
  // The measuring pass already reports a default character, so the text is refused before anything
  // is allocated. For UTF-8, used_default always stays FALSE.
  if (length <= 0 || used_default) return false;
  text->resize(static_cast<size_t>(length));
  return WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()),
                             &(*text)[0], length, nullptr, used) == length &&
         !used_default;
}

// When the input is not well-formed UTF-8, the measuring pass fails and the result is empty, the
// same as for an empty input.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  ToWide(CP_UTF8, utf8, &wide);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  std::string text;
  FromWide(CP_UTF8, wide, &text);
  return text;
}

// Calls `get` (GetWindowsDirectoryW and its kind) and returns the folder it
// gives as UTF-8 without a trailing separator, or "" when it fails.
template <typename Getter>
std::string WideFolderFrom(Getter get) {
  // On success the getter returns the characters copied, without the terminator. When the buffer
  // is too small it returns the size needed, terminator included. A result above MAX_PATH
  // therefore means the path did not fit.
  wchar_t buffer[MAX_PATH + 1];
  UINT length = get(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::string();
  std::wstring folder(buffer, length);
  // Drops one trailing backslash, so "C:\Windows\" becomes "C:\Windows". A one-character folder is
  // kept as it is.
  if (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
  return Utf8(folder);
}

// Turns the BOOL result of a Win32 call into kErrorSuccess or LastError(). It is called straight
// after that call, before anything else can change the thread's last error.
SysError Outcome(BOOL ok) { return ok ? kErrorSuccess : LastError(); }

// The file functions of the default Env with UTF-8 paths; everything else
// is the default Env's.
class Utf8Env : public EnvWrapper {
 public:
  // Each method not overridden here goes to Env::Default().
  Utf8Env() : EnvWrapper(Env::Default()) {}

  SysError OpenFile(const std::string& path, OpenMode mode,
                    std::unique_ptr<FileHandle>* file) override {
    // Reset first, so the caller holds null whenever the open fails.
    file->reset();
    Win32OpenArgs args = OpenArgsFor(mode);
    // FILE_SHARE_READ lets other handles read the file while it is open, but not write to it or
    // delete it.
    HANDLE handle = CreateFileW(Wide(path).c_str(), args.access, FILE_SHARE_READ, nullptr,
                                args.disposition, kOpenFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    *file = NewWin32File(handle);
    return kErrorSuccess;
  }
  uint32_t GetFileAttributes(const std::string& path) override {
    // When the call fails, it returns INVALID_FILE_ATTRIBUTES.
    return GetFileAttributesW(Wide(path).c_str());
  }
  SysError SetFileAttributes(const std::string& path, uint32_t attributes) override {
    return Outcome(SetFileAttributesW(Wide(path).c_str(), attributes));
  }
  SysError DeleteFile(const std::string& path) override {
    return Outcome(DeleteFileW(Wide(path).c_str()));
  }
  SysError CreateDirectory(const std::string& path) override {
    return Outcome(CreateDirectoryW(Wide(path).c_str(), nullptr));
  }
  SysError RemoveDirectory(const std::string& path) override {
    return Outcome(RemoveDirectoryW(Wide(path).c_str()));
  }
  SysError CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) override {
    return Outcome(CopyFileW(Wide(from).c_str(), Wide(to).c_str(), fail_if_exists));
  }
  SysError MoveFile(const std::string& from, const std::string& to, uint32_t flags) override {
    // `target` is built before the call, so its c_str() stays valid for the call. An empty `to`
    // passes null, which MoveFileExW accepts only together with MOVEFILE_DELAY_UNTIL_REBOOT, to
    // delete the file at restart.
    std::wstring target = Wide(to);
    return Outcome(MoveFileExW(Wide(from).c_str(), to.empty() ? nullptr : target.c_str(), flags));
  }
  SysError FindFiles(const std::string& pattern, std::vector<FoundFile>* found) override {
    found->clear();
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      SysError error = LastError();
      // A pattern that matches nothing is not an error: the result is success with an empty list.
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
    }
    do {
      std::string name = Utf8(data.cFileName);
      if (name != "." && name != "..") found->push_back({name, data.dwFileAttributes});
    } while (FindNextFileW(search, &data));
    // The loop ends when FindNextFileW fails, normally with ERROR_NO_MORE_FILES. The error is read
    // before FindClose, which could overwrite it.
    SysError error = LastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? kErrorSuccess : error;
  }
  std::string WindowsFolder() override { return WideFolderFrom(GetWindowsDirectoryW); }
  std::string SystemFolder() override { return WideFolderFrom(GetSystemDirectoryW); }
  // Unlike the two folder functions, the temp path keeps a trailing backslash, and one is added if
  // it is missing.
  std::string TempPath() override {
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return std::string();
    std::string path = Utf8(std::wstring(buffer, length));
    if (path.back() != '\\') path += '\\';
    return path;
  }
  // Reports UTF-8 as the ANSI code page, matching the UTF-8 paths this Env takes.
  uint32_t AnsiCodePage() override { return CP_UTF8; }
};

}  // namespace

Env* NativeTextEnv() {
  // Created on the first call and never deleted, so it stays valid until the process ends.
  static Utf8Env* env = new Utf8Env;
  return env;
}

// argc and argv are ignored. The arguments are rebuilt from the wide command line so that
// characters outside the ANSI code page survive. Index 0, the program, is skipped.
std::vector<std::string> NativeArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

SysError CodePageToNative(uint32_t code_page, const std::string& text, std::string* native) {
  native->clear();
  // A code page that is not installed gives kErrorInvalidParameter before any conversion is tried.
  if (!IsValidCodePage(code_page)) return kErrorInvalidParameter;
  std::wstring wide;
  // The text goes through UTF-16. A failure in either step gives kErrorNoUnicodeTranslation, and
  // `native` is left empty or partly filled.
  return ToWide(code_page, text, &wide) && FromWide(CP_UTF8, wide, native)
             ? kErrorSuccess
             : kErrorNoUnicodeTranslation;
}

SysError NativeToCodePage(uint32_t code_page, const std::string& native, std::string* text) {
  text->clear();
  if (!IsValidCodePage(code_page)) return kErrorInvalidParameter;
  std::wstring wide;
  // For example, a character that code page 1252 cannot hold makes the call fail instead of
  // producing a substitute character.
  return ToWide(CP_UTF8, native, &wide) && FromWide(code_page, wide, text)
             ? kErrorSuccess
             : kErrorNoUnicodeTranslation;
}

// Unlike NativeToCodePage, this conversion to the ANSI code page allows best-fit and default
// characters. It loses detail instead of failing, and returns "" only when the measuring pass
// fails.
std::string NativeToDisplay(const std::string& native) {
  std::wstring wide = Wide(native);
  if (wide.empty()) return std::string();
  int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], length,
                      nullptr, nullptr);
  return text;
}

bool StandardErrorIsTerminal() {
  // A console gives FILE_TYPE_CHAR. A redirection to a file or a pipe gives another type.
  return GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR;
}

std::string SysErrorText(SysError error) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the buffer argument, hence the cast of &buffer. IGNORE_INSERTS leaves any %1
  // placeholders as they are.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  // System messages end with "\r\n" and sometimes a space, which are trimmed here.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  // An unknown code such as 12345 gives "system error 12345".
  return text.empty() ? "system error " + std::to_string(error) : Utf8(text);
}

}  // namespace platform
