// The shell on Windows: SHGetFolderPathA for the start-menu folders, and
// shortcut files through the component library's shell-link object
// (IShellLinkA with its IPersistFile), the library initialised for the
// length of each call.
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "platform/shell.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Longest description a shortcut holds (the shell's info-tip size).
constexpr int kDescriptionSize = 1024;

// The component library, initialised on this thread for one call.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  bool initialised() const { return initialised_; }

 private:
  bool initialised_;
};

// Releases a COM interface when it goes out of scope.
template <typename Interface>
class Held {
 public:
  ~Held() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  void** out() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// `path` in UTF-16, or false when it holds a byte sequence the ANSI code
// page does not know.
bool ToWide(const std::string& path, std::vector<wchar_t>* wide) {
  int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
  if (length <= 0) return false;
  wide->resize(length);
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.c_str(), -1, wide->data(),
                             length) == length;
}

// Runs `use` on a new shell-link object, its persist-file interface and
// `link_path` in UTF-16, the component library initialised around it.
// kShellNothingDone when the library or the object is not available.
template <typename Use>
ShellResult WithShellLink(const std::string& link_path, Use use) {
  std::vector<wchar_t> wide_path;
  if (!ToWide(link_path, &wide_path)) return ShellFailure(kErrorInvalidParameter);
  ComScope com;
  if (!com.initialised()) return kShellNothingDone;
  Held<IShellLinkA> link;
  Held<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.out())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.out()))) {
    return kShellNothingDone;
  }
  return static_cast<ShellResult>(use(link.get(), file.get(), wide_path.data()));
}

class Win32Shell : public Shell {
 public:
  SysError SpecialFolder(int csidl, std::string* folder) override {
    folder->clear();
    char buffer[MAX_PATH + 1] = {};
    HRESULT result = SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (result != S_OK) {
      // S_FALSE: the system knows the folder but it does not exist.
      return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : kErrorPathNotFound;
    }
    *folder = buffer;
    if (folder->size() > 3 && folder->back() == '\\') folder->pop_back();
    return folder->empty() ? kErrorPathNotFound : kErrorSuccess;
  }

  ShellResult SaveShellLink(const std::string& link_path, const ShellLink& link) override {
    return WithShellLink(link_path,
                         [&link](IShellLinkA* shell_link, IPersistFile* file, const wchar_t* path) {
                           HRESULT result = shell_link->SetPath(link.target.c_str());
                           if (SUCCEEDED(result))
                             result = shell_link->SetDescription(link.description.c_str());
                           if (SUCCEEDED(result)) result = file->Save(path, TRUE);
                           return result;
                         });
  }

  ShellResult ReadShellLink(const std::string& link_path, ShellLink* link) override {
    *link = ShellLink();
    return WithShellLink(
        link_path, [link](IShellLinkA* shell_link, IPersistFile* file, const wchar_t* path) {
          char target[MAX_PATH + 1] = {};
          char description[kDescriptionSize] = {};
          HRESULT result = file->Load(path, STGM_READ);
          if (SUCCEEDED(result)) {
            result = shell_link->GetPath(target, sizeof target, nullptr, SLGP_RAWPATH);
          }
          if (SUCCEEDED(result))
            result = shell_link->GetDescription(description, sizeof description);
          if (SUCCEEDED(result)) {
            link->target = target;
            link->description = description;
          }
          return result;
        });
  }
};

}  // namespace

Shell* Shell::Default() {
  static Shell* shell = new Win32Shell;
  return shell;
}

}  // namespace platform
