// The container window: see container_win32.h. Forms (form_win32.cc) and
// panels share this code through ContainerImpl, instantiated below for both.
#include "platform/win32/container_win32.h"

#include <utility>

#include "platform/win32/buttons_win32.h"

namespace platform {
namespace win32 {
namespace {

// The class name registered for every container window; TargetOf compares a window's class against
// it to tell toolkit windows from any other.
constexpr char kContainerClass[] = "TrContainer";

// CreateContainer passes its MessageTarget as the creation parameter, and WM_NCCREATE stores it in
// the user data. Messages that arrive before that, or after the destructor has zeroed the user
// data, find null and get the default handling.
LRESULT CALLBACK ContainerProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  MessageTarget* target =
      reinterpret_cast<MessageTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (target == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  return target->OnMessage(window, message, wparam, lparam);
}

// The function-local static registers the class once per process, on the first call. A failed
// registration is not retried; CreateWindowExA then fails and CreateContainer returns false.
void RegisterContainerClass() {
  static const bool registered = [] {
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = ContainerProcedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = kContainerClass;
    return RegisterClassA(&window_class) != 0;
  }();
  (void)registered;
}

// True for any system button (radio buttons, group boxes and others), compared without regard to
// case.
bool IsButtonWindow(HWND window) {
  char window_class[16] = {};
  GetClassNameA(window, window_class, sizeof window_class);
  return lstrcmpiA(window_class, "Button") == 0;
}

// The right and bottom edges are outside: an area with left 10 and right 30 contains x from 10 to
// 29.
bool Contains(const RECT& area, int x, int y) {
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// Mouse moves and left-button messages all map to kLeft.
MouseButton ButtonOf(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return MouseButton::kRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return MouseButton::kMiddle;
    default:
      return MouseButton::kLeft;
  }
}

}  // namespace

// The buffer holds one character more than the class name, so a longer class name such as
// "TrContainerX" is copied whole and does not match, rather than being cut to "TrContainer".
MessageTarget* TargetOf(HWND window) {
  char window_class[sizeof kContainerClass + 1] = {};
  GetClassNameA(window, window_class, sizeof window_class);
  if (lstrcmpA(window_class, kContainerClass) != 0) return nullptr;
  return reinterpret_cast<MessageTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The brush is deleted only after the window is gone, because WM_CTLCOLOR answers hand it to the
// children until then.
template <class Base>
ContainerImpl<Base>::~ContainerImpl() {
  // The child windows first; then this window, which must no longer reach
  // the object being destroyed.
  children_.clear();
  items_.clear();
  if (window_ != nullptr) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (brush_ != nullptr) DeleteObject(brush_);
}

// The bounds, border and brush are set before the window exists, because messages sent during
// CreateWindowExA already reach OnMessage. WS_CLIPCHILDREN keeps Paint from drawing over the child
// windows, and WS_EX_CONTROLPARENT lets keyboard navigation step into them.
template <class Base>
bool ContainerImpl<Base>::CreateContainer(DWORD style, DWORD ex_style, HWND parent,
                                          const Rect& bounds, uint32_t colour, PanelBorder border) {
  RegisterContainerClass();
  bounds_ = bounds;
  border_ = border;
  SetColour(colour);
  // The pointer is converted to MessageTarget* first, because ContainerProcedure casts the stored
  // value back to that type, and the MessageTarget base need not sit at the object's own address.
  MessageTarget* target = this;
  window_ = CreateWindowExA(ex_style | WS_EX_CONTROLPARENT, kContainerClass, "",
                            style | WS_CLIPCHILDREN, bounds.left, bounds.top, bounds.width,
                            bounds.height, parent, nullptr, GetModuleHandleA(nullptr), target);
  return window_ != nullptr;
}

template <class Base>
void ContainerImpl<Base>::SetVisible(bool visible) {
  ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

template <class Base>
bool ContainerImpl<Base>::IsVisible() const {
  return window_ != nullptr && (GetWindowLongA(window_, GWL_STYLE) & WS_VISIBLE) != 0;
}

// WM_WINDOWPOSCHANGED writes the same values again when the move takes effect.
template <class Base>
void ContainerImpl<Base>::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  MoveWindow(window_, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
}

template <class Base>
Rect ContainerImpl<Base>::Bounds() const {
  return bounds_;
}

// The window is invalidated so that the next Paint fills with the new brush. Panels and group
// boxes added earlier keep the colour they were given when they were made.
template <class Base>
void ContainerImpl<Base>::SetColour(uint32_t colour) {
  colour_ = colour;
  if (brush_ != nullptr) DeleteObject(brush_);
  brush_ = CreateSolidBrush(ColourRef(colour));
  if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
}

// items_ owns the item; the pointer returned stays valid until the container is destroyed. Items
// are drawn by Paint, not by windows of their own.
template <class Base>
PictureControl* ContainerImpl<Base>::AddPicture(const Rect& bounds) {
  PictureItem* picture = new PictureItem(window_, bounds);
  items_.emplace_back(picture);
  return picture;
}

template <class Base>
TextControl* ContainerImpl<Base>::AddLabel(const Rect& bounds, uint32_t colour,
                                           const FontSpec& font) {
  LabelItem* label = new LabelItem(window_, bounds, colour, font);
  items_.emplace_back(label);
  return label;
}

// buttons_ holds the same object without owning it, for hit testing and mnemonics. A button added
// later is drawn over earlier items and is found first by ButtonAt.
template <class Base>
FlatButton* ContainerImpl<Base>::AddFlatButton(const Rect& bounds, uint32_t colour,
                                               const FontSpec& font) {
  FlatButtonItem* button = new FlatButtonItem(window_, bounds, colour, font);
  items_.emplace_back(button);
  buttons_.push_back(button);
  return button;
}

// A null factory result is passed back as null and is not stored.
template <class Base>
template <class T>
T* ContainerImpl<Base>::KeepChild(std::unique_ptr<T> child) {
  T* kept = child.get();
  if (kept != nullptr) children_.push_back(std::move(child));
  return kept;
}

// The new panel takes this container's current colour.
template <class Base>
Container* ContainerImpl<Base>::AddPanel(const Rect& bounds, PanelBorder border) {
  return KeepChild(CreatePanel(window_, bounds, colour_, border));
}

template <class Base>
RichTextControl* ContainerImpl<Base>::AddRichText(const Rect& bounds) {
  return KeepChild(CreateRichTextControl(window_, bounds));
}

template <class Base>
TextControl* ContainerImpl<Base>::AddGroupBox(const Rect& bounds, const std::string& caption,
                                              const FontSpec& font) {
  GroupBoxItem* box = new GroupBoxItem(window_, bounds, font, ColourRef(colour_));
  box->SetCaption(caption);
  items_.emplace_back(box);
  return box;
}

template <class Base>
RadioButton* ContainerImpl<Base>::AddRadioButton(const Rect& bounds, const std::string& caption) {
  return KeepChild(CreateRadioButton(window_, bounds, caption));
}

template <class Base>
void ContainerImpl<Base>::SetOnMouse(std::function<void(const MouseEvent&)> handler) {
  on_mouse_ = std::move(handler);
}

// Buttons are searched in the order they were added, so the first shown button with the letter
// wins.
template <class Base>
bool ContainerImpl<Base>::ClickMnemonic(char letter) {
  for (FlatButtonItem* button : buttons_) {
    if (button->Shown() && button->Mnemonic() == letter) {
      button->Click();
      return true;
    }
  }
  return false;
}

// The whole client area is filled, but only items that meet the invalid rectangle are drawn, in
// the order they were added. Only that rectangle is copied to the screen. The border is drawn
// last, over any item that reaches the edge.
template <class Base>
void ContainerImpl<Base>::Paint() {
  PAINTSTRUCT paint;
  HDC target = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  // Drawn off screen first, so buttons and labels never flicker over the
  // picture behind them.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  FillRect(dc, &client, brush_);
  for (const auto& item : items_) {
    RECT area = item->Area();
    RECT overlap;
    if (item->Shown() && IntersectRect(&overlap, &area, &paint.rcPaint)) item->Paint(dc);
  }
  if (border_ == PanelBorder::kLoweredInner) DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
  BitBlt(target, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
         paint.rcPaint.bottom - paint.rcPaint.top, dc, paint.rcPaint.left, paint.rcPaint.top,
         SRCCOPY);
  // The old bitmap is selected back first, because a bitmap still selected into a device context
  // cannot be deleted.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(window_, &paint);
}

// The search runs from the last button added, the one drawn on top, so overlapping buttons resolve
// to the one that is seen.
template <class Base>
FlatButtonItem* ContainerImpl<Base>::ButtonAt(int x, int y) const {
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
    if ((*it)->Shown() && Contains((*it)->Area(), x, y)) return *it;
  }
  return nullptr;
}

// TrackMouseEvent asks for one WM_MOUSELEAVE. tracking_leave_ keeps it from being requested again
// until that message arrives and clears the flag.
template <class Base>
void ContainerImpl<Base>::SetHot(FlatButtonItem* button) {
  if (button == hot_) return;
  if (hot_ != nullptr) hot_->SetHot(false);
  hot_ = button;
  if (hot_ == nullptr) return;
  hot_->SetHot(true);
  if (!tracking_leave_) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window_, 0};
    tracking_leave_ = TrackMouseEvent(&track) != 0;
  }
}

// The handler is copied, so it may replace itself through SetOnMouse while it runs.
template <class Base>
void ContainerImpl<Base>::NotifyMouse(MouseAction action, MouseButton button, int x, int y) {
  std::function<void(const MouseEvent&)> handler = on_mouse_;
  if (handler) CallGuarded([&] { handler(MouseEvent{action, button, x, y}); });
}

// The coordinates are read as signed shorts, because under capture the pointer can lie left of or
// above the window: 0xFFF6 gives -10.
template <class Base>
LRESULT ContainerImpl<Base>::OnMouse(UINT message, LPARAM lparam) {
  const int x = static_cast<short>(LOWORD(lparam));
  const int y = static_cast<short>(HIWORD(lparam));
  const MouseButton button = ButtonOf(message);
  switch (message) {
    case WM_MOUSEMOVE:
      // While a flat button is held, moves only update its look: it is shown pressed while the
      // pointer is inside its area.
      if (pressed_ != nullptr) {
        pressed_->SetPressed(true, Contains(pressed_->Area(), x, y));
        return 0;
      }
      // Moves over a button make it hot and are not reported to the mouse handler. During a
      // surface press, hot tracking stops.
      if (!surface_down_) {
        SetHot(ButtonAt(x, y));
        if (hot_ != nullptr) return 0;
      }
      NotifyMouse(MouseAction::kMove, button, x, y);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // A second button going down while a flat button is held is ignored.
      if (pressed_ != nullptr) return 0;
      FlatButtonItem* target = surface_down_ ? nullptr : ButtonAt(x, y);
      if (target != nullptr) {
        if (button != MouseButton::kLeft) return 0;
        pressed_ = target;
        pressed_->SetPressed(true, true);
        SetCapture(window_);
        return 0;
      }
      surface_down_ = true;
      SetCapture(window_);
      NotifyMouse(MouseAction::kDown, button, x, y);
      return 0;
    }
    // Only the three button-up messages reach this branch.
    default: {  // a button went up
      if (pressed_ != nullptr) {
        if (button != MouseButton::kLeft) return 0;
        // A release counts as a click only inside the button's area.
        FlatButtonItem* clicked = Contains(pressed_->Area(), x, y) ? pressed_ : nullptr;
        pressed_->SetPressed(false, false);
        pressed_ = nullptr;
        ReleaseCapture();
        // Last: the click may run for long and handle other messages.
        if (clicked != nullptr) clicked->Click();
        return 0;
      }
      // A release with no press of this container's own, for example a press that began elsewhere,
      // is ignored.
      if (!surface_down_) return 0;
      surface_down_ = false;
      ReleaseCapture();
      NotifyMouse(MouseAction::kUp, button, x, y);
      return 0;
    }
  }
}

template <class Base>
LRESULT ContainerImpl<Base>::OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window_ == nullptr) window_ = window;  // messages sent while it is being made
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // Paint covers everything
    case WM_PAINT:
      Paint();
      return 0;
    // System static and button children paint their backgrounds in the container's colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wparam), ColourRef(colour_));
      return reinterpret_cast<LRESULT>(brush_);
    case WM_COMMAND: {
      HWND child = reinterpret_cast<HWND>(lparam);
      // A radio button's user data holds its ClickTarget, set when the button was made.
      if (HIWORD(wparam) == BN_CLICKED && child != nullptr && IsButtonWindow(child)) {
        ClickTarget* target =
            reinterpret_cast<ClickTarget*>(GetWindowLongPtrA(child, GWLP_USERDATA));
        if (target != nullptr) target->Clicked();
      }
      return 0;
    }
    case WM_SETCURSOR: {
      HCURSOR cursor = AppCursorHandle();
      // With no override cursor, the default handling shows the class cursor, the arrow.
      if (cursor == nullptr) break;
      SetCursor(cursor);
      return TRUE;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      return OnMouse(message, lparam);
    // Tracking ends with this message. A hot button that is being held stays hot.
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      if (pressed_ == nullptr) SetHot(nullptr);
      return 0;
    case WM_CAPTURECHANGED:
      // Taken away by someone else (a message box, say): nothing is held.
      if (pressed_ != nullptr) pressed_->SetPressed(false, false);
      pressed_ = nullptr;
      surface_down_ = false;
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // Keeps Bounds true whoever moved the window (docking, the system).
      const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lparam);
      if ((position->flags & SWP_NOMOVE) == 0) {
        bounds_.left = position->x;
        bounds_.top = position->y;
      }
      if ((position->flags & SWP_NOSIZE) == 0) {
        bounds_.width = position->cx;
        bounds_.height = position->cy;
      }
      // The message still goes on to the default handling.
      break;
    }
    // This is the window's last message; clearing window_ makes IsVisible false from here on.
    case WM_NCDESTROY:
      window_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// The member templates are defined only in this file, so both uses are instantiated here.
template class ContainerImpl<Container>;
template class ContainerImpl<Form>;

namespace {

// A panel is visible from the start, and WS_CLIPSIBLINGS keeps overlapping siblings from drawing
// over it.
class Win32Panel : public ContainerImpl<Container> {
 public:
  bool Create(HWND parent, const Rect& bounds, uint32_t colour, PanelBorder border) {
    return CreateContainer(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, parent, bounds, colour,
                           border);
  }
};

}  // namespace

// When the window cannot be made, the object is deleted and null is returned.
std::unique_ptr<Container> CreatePanel(HWND parent, const Rect& bounds, uint32_t colour,
                                       PanelBorder border) {
  std::unique_ptr<Win32Panel> panel(new Win32Panel);
  if (!panel->Create(parent, bounds, colour, border)) return nullptr;
  return panel;
}

}  // namespace win32
}  // namespace platform
