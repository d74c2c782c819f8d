// The container window of the win32 toolkit, shared by forms and panels:
// one window class whose procedure hands every message to the C++ object
// in the window's user data. The object paints its background and its
// graphic controls (double-buffered), routes the mouse to its flat buttons
// or to its own mouse handler, colours its system controls' backgrounds and
// passes their clicks on.
#ifndef PLATFORM_WIN32_CONTAINER_WIN32_H_
#define PLATFORM_WIN32_CONTAINER_WIN32_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/control_base.h"
#include "platform/win32/graphic_items_win32.h"

namespace platform {
namespace win32 {

// What the container window's procedure talks to.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  // Alt with `letter` (lower case) was typed while the target's form was
  // active; true when a control took it.
  virtual bool TakeMnemonic(char /*letter*/) { return false; }
};

// The MessageTarget of a toolkit window, or null for any other window.
MessageTarget* TargetOf(HWND window);

// The shared implementation of Container, over the interface `Base`
// (Container for panels, Form for forms).
template <class Base>
class ContainerImpl : public Base, public MessageTarget {
 public:
  ~ContainerImpl() override;

  void SetVisible(bool visible) override;
  bool IsVisible() const override;
  void SetBounds(const Rect& bounds) override;
  Rect Bounds() const override;

  WindowHandle Handle() const override { return window_; }
  void SetColour(uint32_t colour) override;
  PictureControl* AddPicture(const Rect& bounds) override;
  TextControl* AddLabel(const Rect& bounds, uint32_t colour, const FontSpec& font) override;
  FlatButton* AddFlatButton(const Rect& bounds, uint32_t colour, const FontSpec& font) override;
  TextControl* AddGroupBox(const Rect& bounds, const std::string& caption,
                           const FontSpec& font) override;
  Container* AddPanel(const Rect& bounds, PanelBorder border) override;
  RichTextControl* AddRichText(const Rect& bounds) override;
  RadioButton* AddRadioButton(const Rect& bounds, const std::string& caption) override;
  void SetOnMouse(std::function<void(const MouseEvent&)> handler) override;

  LRESULT OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  // Makes the container's window; false when the system refuses.
  bool CreateContainer(DWORD style, DWORD ex_style, HWND parent, const Rect& bounds,
                       uint32_t colour, PanelBorder border);
  // Clicks the shown flat button whose mnemonic is `letter`; false if none.
  bool ClickMnemonic(char letter);

  HWND window_ = nullptr;

 private:
  void Paint();
  LRESULT OnMouse(UINT message, LPARAM lparam);
  void NotifyMouse(MouseAction action, MouseButton button, int x, int y);
  FlatButtonItem* ButtonAt(int x, int y) const;
  void SetHot(FlatButtonItem* button);
  // Keeps a child control made by a factory; null when it is null.
  template <class T>
  T* KeepChild(std::unique_ptr<T> child);

  std::vector<std::unique_ptr<GraphicItem>> items_;
  std::vector<FlatButtonItem*> buttons_;
  std::vector<std::unique_ptr<Control>> children_;
  uint32_t colour_ = kColourButtonFace;
  HBRUSH brush_ = nullptr;
  PanelBorder border_ = PanelBorder::kNone;
  Rect bounds_;
  std::function<void(const MouseEvent&)> on_mouse_;
  FlatButtonItem* hot_ = nullptr;      // the button under the pointer
  FlatButtonItem* pressed_ = nullptr;  // the button a held left press began on
  bool surface_down_ = false;          // a press on the surface is held
  bool tracking_leave_ = false;
};

// A panel: a container that is a child window of another.
std::unique_ptr<Container> CreatePanel(HWND parent, const Rect& bounds, uint32_t colour,
                                       PanelBorder border);

}  // namespace win32
}  // namespace platform

#endif  // PLATFORM_WIN32_CONTAINER_WIN32_H_
