// Pieces shared by the win32 window toolkit: colours and fonts as GDI wants
// them, the guard that keeps exceptions out of window procedures, and the
// two kinds of control: windowed ones (a system window each) and graphic
// ones, which the container that holds them draws and hit-tests.
#ifndef PLATFORM_WIN32_CONTROL_BASE_H_
#define PLATFORM_WIN32_CONTROL_BASE_H_

#include <functional>
#include <string>

#include "platform/win32/windows_api.h"
#include "platform/window.h"

namespace platform {
namespace win32 {

// The GDI colour of a toolkit colour (0xRRGGBB or a system stand-in).
COLORREF ColourRef(uint32_t colour);

// An owned GDI font.
class FontHandle {
 public:
  FontHandle() = default;
  explicit FontHandle(const FontSpec& spec);
  ~FontHandle();
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;
  // Replaces the font by one made from `spec`.
  void Reset(const FontSpec& spec);
  HFONT get() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

// Runs `handler`, showing an exception that escapes it in an error box, so
// that no exception ever unwinds through the system's window procedures.
void CallGuarded(const std::function<void()>& handler);

// The cursor the application-wide override asks for, or null when each
// window shows its own (ui.h, AppCursor).
HCURSOR AppCursorHandle();

// A system control: one child window. Keeps its own visibility flag, as the
// window's visibility also depends on its parent's.
template <class Interface>
class WindowedControl : public Interface {
 public:
  ~WindowedControl() override {
    // The window may be gone already, destroyed with its parent.
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  }
  void SetVisible(bool visible) override { ShowWindow(window_, visible ? SW_SHOW : SW_HIDE); }
  bool IsVisible() const override { return (GetWindowLongA(window_, GWL_STYLE) & WS_VISIBLE) != 0; }
  void SetBounds(const Rect& bounds) override {
    bounds_ = bounds;
    MoveWindow(window_, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
  }
  Rect Bounds() const override { return bounds_; }
  HWND window() const { return window_; }

 protected:
  // Creates the child window of `window_class` in `parent` (a popup
  // when `parent` is null); false when the system refuses.
  bool CreateWindowed(const char* window_class, DWORD style, HWND parent, const Rect& bounds,
                      const std::string& text = "") {
    style |= parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    bounds_ = bounds;
    window_ =
        CreateWindowExA(0, window_class, text.c_str(), style, bounds.left, bounds.top, bounds.width,
                        bounds.height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    return window_ != nullptr;
  }

  HWND window_ = nullptr;
  Rect bounds_;
};

// A windowed control with a caption and a font.
template <class Interface>
class WindowedTextControl : public WindowedControl<Interface> {
 public:
  void SetCaption(const std::string& caption) override {
    SetWindowTextA(this->window_, caption.c_str());
  }
  std::string Caption() const override {
    int length = GetWindowTextLengthA(this->window_);
    std::string caption(static_cast<size_t>(length) + 1, '\0');
    caption.resize(static_cast<size_t>(GetWindowTextA(this->window_, &caption[0], length + 1)));
    return caption;
  }
  void SetFont(const FontSpec& font) override {
    font_.Reset(font);
    SendMessageA(this->window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }

 private:
  FontHandle font_;
};

// A child control that reports clicks to its container (WM_COMMAND with
// BN_CLICKED); the container finds it through the window's user data.
class ClickTarget {
 public:
  virtual ~ClickTarget() = default;
  virtual void Clicked() = 0;
};

// A graphic control as its container sees it.
class GraphicItem {
 public:
  virtual ~GraphicItem() = default;
  // Draws the control into `dc`, in the container's client coordinates.
  virtual void Paint(HDC dc) = 0;
  virtual bool Shown() const = 0;
  virtual RECT Area() const = 0;
  // Flat buttons take the mouse; pictures and labels leave it to the
  // container.
  virtual bool TakesMouse() const { return false; }
};

// The Control part of a graphic control: its bounds and visibility, and a
// repaint of its area in the container whenever they change.
template <class Interface>
class GraphicControl : public Interface, public GraphicItem {
 public:
  GraphicControl(HWND container, const Rect& bounds) : container_(container), bounds_(bounds) {}

  void SetVisible(bool visible) override {
    if (visible == visible_) return;
    visible_ = visible;
    Invalidate();
  }
  bool IsVisible() const override { return visible_; }
  void SetBounds(const Rect& bounds) override {
    Invalidate();
    bounds_ = bounds;
    Invalidate();
  }
  Rect Bounds() const override { return bounds_; }
  bool Shown() const override { return visible_; }
  RECT Area() const override {
    return RECT{bounds_.left, bounds_.top, bounds_.left + bounds_.width,
                bounds_.top + bounds_.height};
  }

 protected:
  void Invalidate() {
    RECT area = Area();
    InvalidateRect(container_, &area, FALSE);
  }

  HWND container_;
  Rect bounds_;
  bool visible_ = true;
};

}  // namespace win32
}  // namespace platform

#endif  // PLATFORM_WIN32_CONTROL_BASE_H_
