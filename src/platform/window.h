// The window toolkit the setup program's windows are built from: borderless
// top-level windows (forms) and panels that hold controls, graphic controls
// that the window holding them draws (pictures, transparent labels, group
// box frames, flat buttons), the system's radio buttons and rich-text box, modal
// message boxes and the message loop. The program's windows lay the
// controls out and bind their events; everything here runs on the
// user-interface thread. An exception escaping an event handler is shown in
// an error box and the loop carries on. Implemented for Windows only
// (win32/); native builds have no window toolkit.
#ifndef PLATFORM_WINDOW_H_
#define PLATFORM_WINDOW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui.h"

namespace platform {

// Colours are 0xRRGGBB. The system colours are given by these stand-ins.
constexpr uint32_t kColourButtonFace = 0xFF000001u;
constexpr uint32_t kColourMenu = 0xFF000002u;
constexpr uint32_t kColourWindowText = 0xFF000003u;
constexpr uint32_t kColourSilver = 0xC0C0C0u;

// Character sets of fonts, numbered as the system numbers them.
constexpr int kDefaultCharset = 1;
constexpr int kShiftJisCharset = 128;

struct FontSpec {
  std::string name = "MS Sans Serif";
  int height = 11;  // character height in pixels, without internal leading
  bool bold = false;
  int charset = kDefaultCharset;
};

enum class MouseButton { kLeft, kRight, kMiddle };
enum class MouseAction { kDown, kMove, kUp };

// A mouse event on a window's own surface, in its client coordinates.
struct MouseEvent {
  MouseAction action = MouseAction::kMove;
  MouseButton button = MouseButton::kLeft;  // for kDown and kUp
  int x = 0;
  int y = 0;
};

// A control with a caption and a font.
class TextControl : public Control {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetFont(const FontSpec& font) = 0;
};

// A graphic button without a face of its own: its caption (with a "&"
// before the mnemonic letter) stands on whatever is drawn behind it; the
// pointer over it raises a thin edge, a press sinks it. A left click, or
// Alt with its mnemonic letter while its form is active, runs its click
// handler. Hidden buttons do nothing.
class FlatButton : public TextControl {
 public:
  virtual void SetOnClick(std::function<void()> handler) = 0;
};

// A radio button. Checking it unchecks the other radio buttons of its
// container. Its click handler runs when the user clicks it or selects it
// with the keyboard, and when SetChecked changes its state.
class RadioButton : public TextControl {
 public:
  virtual void SetChecked(bool checked) = 0;
  virtual bool IsChecked() const = 0;
  virtual void SetOnClick(std::function<void()> handler) = 0;
};

enum class PanelBorder {
  kNone,
  kLoweredInner,  // a one-pixel sunken edge
};

// A window that holds controls: a form or a panel. The controls belong to
// it. Graphic controls (pictures, labels, group boxes, flat buttons) are
// drawn by it, in the order they were added, over its background, and
// under its windowed controls.
class Container : public Control {
 public:
  virtual WindowHandle Handle() const = 0;
  // Background colour (default: the button face colour).
  virtual void SetColour(uint32_t colour) = 0;
  // Graphic controls.
  virtual PictureControl* AddPicture(const Rect& bounds) = 0;
  // A transparent label whose caption is drawn in `colour`.
  virtual TextControl* AddLabel(const Rect& bounds, uint32_t colour, const FontSpec& font) = 0;
  virtual FlatButton* AddFlatButton(const Rect& bounds, uint32_t colour, const FontSpec& font) = 0;
  // An etched frame with `caption` on its top edge, over the container's
  // current colour.
  virtual TextControl* AddGroupBox(const Rect& bounds, const std::string& caption,
                                   const FontSpec& font) = 0;
  // Windowed controls. A panel starts with its container's colour.
  virtual Container* AddPanel(const Rect& bounds, PanelBorder border) = 0;
  virtual RichTextControl* AddRichText(const Rect& bounds) = 0;
  virtual RadioButton* AddRadioButton(const Rect& bounds, const std::string& caption) = 0;
  // Mouse events on the container's surface, its pictures and its labels
  // (not on its flat buttons). While a button is down, the container gets
  // every event until the button goes up, wherever the pointer is.
  virtual void SetOnMouse(std::function<void(const MouseEvent&)> handler) = 0;
};

// A borderless top-level window.
class Form : public Container {
 public:
  // A hidden form with a client area of `width` x `height` pixels, centred
  // on the screen, or null when the system refuses.
  static std::unique_ptr<Form> Create(int width, int height);

  // The window title (shown wherever the system lists the window).
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // The form's position on the screen.
  virtual Rect ScreenBounds() const = 0;
  virtual void MoveTo(int left, int top) = 0;
  // Makes the form the active window with the keyboard focus.
  virtual void Activate() = 0;
  // Closes the form now, without asking its close-request handler.
  virtual void Close() = 0;
  // Posts the private message `message` (from 0x400 up to 0x7FFF) to the
  // form; the private-message handler runs when the loop reaches it.
  virtual void PostPrivateMessage(uint32_t message) = 0;
  // Turns the form into a borderless child that fills `panel` and follows
  // its size.
  virtual void DockInto(Container* panel) = 0;

  // Runs when the form is about to be shown for the first time.
  virtual void SetOnFirstShow(std::function<void()> handler) = 0;
  virtual void SetOnPrivateMessage(std::function<void(uint32_t message)> handler) = 0;
  // Runs when the user or the system asks the form to close; returning
  // false keeps it open. Without a handler the form closes.
  virtual void SetOnCloseRequest(std::function<bool()> handler) = 0;
  // Runs once the form has closed.
  virtual void SetOnClosed(std::function<void()> handler) = 0;
  // Runs when the client area changes size, with the new size.
  virtual void SetOnResize(std::function<void(int width, int height)> handler) = 0;
};

// Runs the message loop until EndMessageLoop; returns the code given to it.
int RunMessageLoop();
// Makes RunMessageLoop return `exit_code` once the current event is handled.
void EndMessageLoop(int exit_code);
// Handles the messages waiting in the queue, then returns.
void ProcessPendingMessages();

enum class BoxIcon { kNone, kInformation, kError };

// A modal message box with an OK button, owned by `owner` (which it
// disables while it is up) or by none.
void ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                    BoxIcon icon);

}  // namespace platform

#endif  // PLATFORM_WINDOW_H_
