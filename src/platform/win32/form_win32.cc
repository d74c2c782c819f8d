// Forms on Windows: a borderless popup container window centred on the
// screen, with the close request, the private messages, the first show and
// docking into a panel of another form.
#include <utility>

#include "platform/win32/container_win32.h"

namespace platform {
namespace win32 {
namespace {

// Message numbers from WM_USER to 0x7FFF are free for a window's own use. OnMessage hands them all
// to the private message handler.
constexpr UINT kFirstPrivateMessage = WM_USER;
constexpr UINT kLastPrivateMessage = 0x7FFF;

class Win32Form : public ContainerImpl<Form> {
 public:
  bool Create(int width, int height) {
    // Centred on the primary screen: a width of 400 on a 1920-pixel screen gives a left edge of
    // 760.
    const Rect bounds{(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height};
    // WS_SYSMENU lets Alt+F4 ask the form to close, as on any window.
    return CreateContainer(WS_POPUP | WS_SYSMENU, WS_EX_APPWINDOW, nullptr, bounds,
                           kColourButtonFace, PanelBorder::kNone);
  }

  void SetVisible(bool visible) override {
    // The first-show handler runs once, before the window first becomes visible.
    if (visible && !shown_) {
      shown_ = true;
      Run(on_first_show_);
    }
    ContainerImpl<Form>::SetVisible(visible);
    // A docked form is a child window and is not brought to the foreground.
    if (visible && !docked_) Activate();
  }

  void SetCaption(const std::string& caption) override { SetWindowTextA(window_, caption.c_str()); }

  std::string Caption() const override {
    int length = GetWindowTextLengthA(window_);
    std::string caption(static_cast<size_t>(length) + 1, '\0');
    // The buffer has room for the terminating zero; the resize keeps only the characters actually
    // copied.
    caption.resize(static_cast<size_t>(GetWindowTextA(window_, &caption[0], length + 1)));
    return caption;
  }

  Rect ScreenBounds() const override {
    RECT r = {};
    GetWindowRect(window_, &r);
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  void MoveTo(int left, int top) override {
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Activate() override {
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    SetFocus(window_);
  }

  void Close() override {
    // The window is destroyed directly, so the close request handler is not asked; WM_DESTROY
    // still runs the closed handler.
    if (window_ != nullptr) DestroyWindow(window_);
  }

  void PostPrivateMessage(uint32_t message) override { PostMessageA(window_, message, 0, 0); }

  void DockInto(Container* panel) override {
    HWND parent = static_cast<HWND>(panel->Handle());
    RECT area = {};
    GetClientRect(parent, &area);
    LONG style = GetWindowLongA(window_, GWL_STYLE);
    // WS_CHILD is set before SetParent, and the popup and system menu styles are removed, so the
    // form becomes an ordinary child of the panel.
    style = (style & ~(WS_POPUP | WS_SYSMENU)) | WS_CHILD | WS_CLIPSIBLINGS;
    SetWindowLongA(window_, GWL_STYLE, style);
    // Dropping WS_EX_APPWINDOW removes the form's own taskbar button.
    LONG ex_style = GetWindowLongA(window_, GWL_EXSTYLE) & ~WS_EX_APPWINDOW;
    SetWindowLongA(window_, GWL_EXSTYLE, ex_style);
    SetParent(window_, parent);
    docked_ = true;
    // The form fills the panel's client area. SWP_FRAMECHANGED makes the style changes above take
    // effect.
    SetWindowPos(window_, nullptr, 0, 0, area.right, area.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }

  void SetOnFirstShow(std::function<void()> handler) override {
    on_first_show_ = std::move(handler);
  }
  void SetOnPrivateMessage(std::function<void(uint32_t)> handler) override {
    on_private_message_ = std::move(handler);
  }
  void SetOnCloseRequest(std::function<bool()> handler) override {
    on_close_request_ = std::move(handler);
  }
  void SetOnClosed(std::function<void()> handler) override { on_closed_ = std::move(handler); }
  void SetOnResize(std::function<void(int, int)> handler) override {
    on_resize_ = std::move(handler);
  }

  bool TakeMnemonic(char letter) override { return ClickMnemonic(letter); }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message >= kFirstPrivateMessage && message <= kLastPrivateMessage) {
      // Working on a copy lets the handler replace itself through SetOnPrivateMessage while it is
      // running.
      std::function<void(uint32_t)> handler = on_private_message_;
      if (handler) CallGuarded([&] { handler(message); });
      return 0;
    }
    switch (message) {
      case WM_CLOSE: {
        bool close = true;
        std::function<bool()> handler = on_close_request_;
        // If the handler throws, `close` stays true, so the window is still destroyed.
        if (handler) CallGuarded([&] { close = handler(); });
        if (close) DestroyWindow(window);
        return 0;
      }
      case WM_DESTROY:
        // After the closed handler, the message goes on to the container's own handling.
        Run(on_closed_);
        break;
      case WM_SIZE:
        if (on_resize_) {
          std::function<void(int, int)> handler = on_resize_;
          // For WM_SIZE, the low and high words of `lparam` are the new client width and height.
          CallGuarded([&] { handler(LOWORD(lparam), HIWORD(lparam)); });
        }
        break;
      default:
        break;
    }
    return ContainerImpl<Form>::OnMessage(window, message, wparam, lparam);
  }

 private:
  static void Run(const std::function<void()>& handler) {
    // The copy lets the handler replace itself through its setter while it runs.
    if (handler) CallGuarded(std::function<void()>(handler));
  }

  std::function<void()> on_first_show_;
  std::function<void(uint32_t)> on_private_message_;
  std::function<bool()> on_close_request_;
  std::function<void()> on_closed_;
  std::function<void(int, int)> on_resize_;
  bool shown_ = false;
  bool docked_ = false;
};

}  // namespace
}  // namespace win32

// Null when the system refuses to create the window.
std::unique_ptr<Form> Form::Create(int width, int height) {
  std::unique_ptr<win32::Win32Form> form(new win32::Win32Form);
  if (!form->Create(width, height)) return nullptr;
  return form;
}

}  // namespace platform
