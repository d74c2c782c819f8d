// The window toolkit's door for the wizard: the application-wide mouse
// cursor, and the picture and rich-text controls that show the wizard's
// picture and documents, on their own or inside the windows of window.h.
// Implemented for Windows only (win32/); native builds have no window
// toolkit.
#ifndef PLATFORM_UI_H_
#define PLATFORM_UI_H_

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Cursor ids, numbered as the program's window toolkit numbers them.
constexpr int16_t kCursorDefault = 0;
constexpr int16_t kCursorArrow = -2;
constexpr int16_t kCursorHourGlass = -11;

// The application-wide cursor override: kCursorDefault lets every window
// show its own cursor; any other id is shown over all of the program's
// windows. Ids the toolkit does not know show the arrow.
int16_t AppCursor();
void SetAppCursor(int16_t cursor);

// A window of the toolkit (a window handle on Windows); null stands for none.
using WindowHandle = void*;

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What every control of a window offers.
class Control {
 public:
  virtual ~Control() = default;

  // Shown or hidden (a shown control is seen when its parent is).
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  // Position and size in the parent's client coordinates.
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual Rect Bounds() const = 0;
};

// A control that shows one picture stretched over its whole area.
class PictureControl : public Control {
 public:
  // Makes the picture of `width` x `height` pixels the control's new picture:
  // `height` rows from top to bottom, `row_bytes` apart, of three bytes per
  // pixel in the order blue, green, red. Returns false, keeping the previous
  // picture, when the system cannot hold the bitmap.
  virtual bool ShowPicture(uint32_t width, uint32_t height, uint32_t row_bytes,
                           const uint8_t* pixels) = 0;
  // Size of the picture shown; false when there is none.
  virtual bool PictureSize(uint32_t* width, uint32_t* height) = 0;
  // Colour 0xRRGGBB of the picture's pixel (x, y); false when there is no
  // picture or the point lies outside it.
  virtual bool PicturePixel(uint32_t x, uint32_t y, uint32_t* rgb) = 0;
};

// A read-only rich-text control with a vertical scroll bar.
class RichTextControl : public Control {
 public:
  // Replaces the content by the RTF document `rtf`, which the control
  // interprets. Returns false, keeping the previous content, when the
  // control reports an error while reading it.
  virtual bool LoadRtf(const std::string& rtf) = 0;
  // Empties the control.
  virtual void Clear() = 0;
  // Adds `text` (in the system's ANSI code page) as a line at the end.
  virtual void AddLine(const std::string& text) = 0;
  // The background colour, 0xRRGGBB.
  virtual void SetBackgroundColour(uint32_t rgb) = 0;
  // The content as plain text in UTF-8, paragraphs separated by "\r".
  virtual std::string PlainTextUtf8() = 0;
};

// Create the controls at `bounds` in `parent`, or as hidden top-level
// windows when `parent` is null. Null when the system refuses.
std::unique_ptr<PictureControl> CreatePictureControl(WindowHandle parent, const Rect& bounds);
std::unique_ptr<RichTextControl> CreateRichTextControl(WindowHandle parent, const Rect& bounds);

}  // namespace platform

#endif  // PLATFORM_UI_H_
