// The graphic controls a container draws: a picture, a transparent label,
// a group box frame and a flat button. They keep what they show; the container paints them in
// the order they were added and routes the mouse to its flat buttons.
#ifndef PLATFORM_WIN32_GRAPHIC_ITEMS_WIN32_H_
#define PLATFORM_WIN32_GRAPHIC_ITEMS_WIN32_H_

#include <functional>
#include <string>

#include "platform/win32/control_base.h"
#include "platform/win32/dib_picture.h"

namespace platform {
namespace win32 {

class PictureItem : public GraphicControl<PictureControl> {
 public:
  using GraphicControl::GraphicControl;

  bool ShowPicture(uint32_t width, uint32_t height, uint32_t row_bytes,
                   const uint8_t* pixels) override;
  bool PictureSize(uint32_t* width, uint32_t* height) override;
  bool PicturePixel(uint32_t x, uint32_t y, uint32_t* rgb) override;
  void Paint(HDC dc) override;

 private:
  DibPicture picture_;
};

// A graphic control that draws a caption in a colour and a font, with the
// letter after a "&" underlined.
template <class Interface>
class GraphicTextControl : public GraphicControl<Interface> {
 public:
  GraphicTextControl(HWND container, const Rect& bounds, uint32_t colour, const FontSpec& font)
      : GraphicControl<Interface>(container, bounds), colour_(colour), font_(font) {}

  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    this->Invalidate();
  }
  std::string Caption() const override { return caption_; }
  void SetFont(const FontSpec& font) override {
    font_.Reset(font);
    this->Invalidate();
  }

 protected:
  // Draws the caption into `area` of `dc` with the DrawText `format`
  // (DT_CALCRECT measures it into `area` instead).
  void DrawCaption(HDC dc, RECT* area, UINT format) const {
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = SetTextColor(dc, ColourRef(colour_));
    HGDIOBJ font = SelectObject(dc, font_.get());
    DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), area,
              format | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
  }

 private:
  std::string caption_;
  uint32_t colour_;
  FontHandle font_;
};

class LabelItem : public GraphicTextControl<TextControl> {
 public:
  using GraphicTextControl::GraphicTextControl;
  void Paint(HDC dc) override;
};

// An etched frame with its caption on the top edge, over the container's
// background.
class GroupBoxItem : public GraphicTextControl<TextControl> {
 public:
  GroupBoxItem(HWND container, const Rect& bounds, const FontSpec& font, COLORREF background)
      : GraphicTextControl(container, bounds, kColourWindowText, font), background_(background) {}
  void Paint(HDC dc) override;

 private:
  COLORREF background_;
};

class FlatButtonItem : public GraphicTextControl<FlatButton> {
 public:
  using GraphicTextControl::GraphicTextControl;

  void SetOnClick(std::function<void()> handler) override { on_click_ = std::move(handler); }
  void Paint(HDC dc) override;
  bool TakesMouse() const override { return true; }

  // The pointer is over the button (hot) or not.
  void SetHot(bool hot);
  // A left press on the button is held (`pressed`), with the pointer over
  // it (`inside`) or not.
  void SetPressed(bool pressed, bool inside);
  // The letter after the caption's "&", in lower case; 0 when none.
  char Mnemonic() const;
  // Runs the click handler.
  void Click();

 private:
  std::function<void()> on_click_;
  bool hot_ = false;
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace win32
}  // namespace platform

#endif  // PLATFORM_WIN32_GRAPHIC_ITEMS_WIN32_H_
