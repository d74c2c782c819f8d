// Radio buttons as system BUTTON windows. An automatic
// radio button checks itself and unchecks its group on a click and tells
// its parent (BN_CLICKED), which hands the click back through the window's
// user data. Checking from code does the same by hand, since BM_SETCHECK
// neither unchecks the others nor reports anything.
#include "platform/win32/buttons_win32.h"

#include <utility>

namespace platform {
namespace win32 {
namespace {

bool IsRadioButton(HWND window) {
  char window_class[16] = {};
  GetClassNameA(window, window_class, sizeof window_class);
  return lstrcmpiA(window_class, "Button") == 0 &&
         (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

class Win32RadioButton : public WindowedTextControl<RadioButton>, public ClickTarget {
 public:
  bool Create(HWND parent, const Rect& bounds, const std::string& caption) {
    // The first radio button of a container starts its group and its tab stop.
    const bool first = FindRadioSibling(parent) == nullptr;
    DWORD style = BS_AUTORADIOBUTTON | WS_TABSTOP | (first ? WS_GROUP : 0);
    if (!CreateWindowed("BUTTON", style, parent, bounds, caption)) return false;
    SetWindowLongPtrA(window_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(static_cast<ClickTarget*>(this)));
    return true;
  }

  void SetChecked(bool checked) override {
    const bool was_checked = IsChecked();
    if (checked) {
      for (HWND sibling = GetWindow(window_, GW_HWNDFIRST); sibling != nullptr;
           sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling != window_ && IsRadioButton(sibling)) {
          SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
      }
    }
    SendMessageA(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (checked != was_checked) Clicked();
  }

  bool IsChecked() const override {
    return SendMessageA(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  void SetOnClick(std::function<void()> handler) override { on_click_ = std::move(handler); }

  void Clicked() override {
    std::function<void()> handler = on_click_;
    if (handler) CallGuarded(handler);
  }

 private:
  static HWND FindRadioSibling(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (IsRadioButton(child)) return child;
    }
    return nullptr;
  }

  std::function<void()> on_click_;
};

}  // namespace

std::unique_ptr<RadioButton> CreateRadioButton(HWND parent, const Rect& bounds,
                                               const std::string& caption) {
  std::unique_ptr<Win32RadioButton> button(new Win32RadioButton);
  if (!button->Create(parent, bounds, caption)) return nullptr;
  return button;
}

}  // namespace win32
}  // namespace platform
