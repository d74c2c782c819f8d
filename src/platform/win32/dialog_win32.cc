// Modal dialogs on Windows: DialogBoxParamA with the desktop as owner, a
// dialog procedure that hands initialisation and timer ticks to the
// DialogHandler kept in the dialog's user data, and the few calls the handler
// makes on the dialog (progress bar messages, timers, EndDialog, placement).
#include "platform/dialog.h"
#include "platform/win32/windows_api.h"
// After windows.h, whose definitions it needs.
#include <commctrl.h>

namespace platform {
namespace {

class Win32Dialog : public DialogWindow {
 public:
  explicit Win32Dialog(DialogHandler* handler) : handler_(handler) {}

  void SetTitle(const std::string& text) override { SetWindowTextA(window_, text.c_str()); }

  void SetProgressRange(int item, int low, int high) override {
    SendDlgItemMessageA(window_, item, PBM_SETRANGE, 0, MAKELPARAM(low, high));
  }

  void SetProgressPosition(int item, int position) override {
    SendDlgItemMessageA(window_, item, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }

  bool StartTimer(int id, uint32_t milliseconds) override {
    return SetTimer(window_, static_cast<UINT_PTR>(id), milliseconds, nullptr) != 0;
  }

  void StopTimer(int id) override { KillTimer(window_, static_cast<UINT_PTR>(id)); }

  void End() override { EndDialog(window_, 0); }

  Rect WindowRect() override {
    RECT r = {};
    GetWindowRect(window_, &r);
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  void MoveTopmost(int left, int top) override {
    SetWindowPos(window_, HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE);
  }

  // Every message is answered with 0: the dialog manager's defaults apply.
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
      Win32Dialog* dialog = reinterpret_cast<Win32Dialog*>(lparam);
      SetWindowLongPtrA(window, DWLP_USER, lparam);
      dialog->window_ = window;
      dialog->initialised_ = true;
      dialog->handler_->OnInitDialog(dialog);
    } else if (message == WM_TIMER) {
      Win32Dialog* dialog = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
      if (dialog != nullptr) dialog->handler_->OnTimer(dialog, static_cast<int>(wparam));
    }
    return 0;
  }

  bool initialised() const { return initialised_; }

 private:
  DialogHandler* handler_;
  HWND window_ = nullptr;
  bool initialised_ = false;
};

}  // namespace

void InitCommonControls() { ::InitCommonControls(); }

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

bool RunDialog(ModuleHandle module, int template_id, DialogHandler* handler) {
  Win32Dialog dialog(handler);
  INT_PTR result =
      DialogBoxParamA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(template_id), nullptr,
                      Win32Dialog::Procedure, reinterpret_cast<LPARAM>(&dialog));
  return result != -1 && dialog.initialised();
}

}  // namespace platform
