// Painting the graphic controls, and the flat button's states: flat at
// rest, a raised one-pixel edge under the pointer, a sunken one while a
// press on it is held with the pointer over it.
#include "platform/win32/graphic_items_win32.h"

#include <utility>

namespace platform {
namespace win32 {

bool PictureItem::ShowPicture(uint32_t width, uint32_t height, uint32_t row_bytes,
                              const uint8_t* pixels) {
  if (!picture_.Set(width, height, row_bytes, pixels)) return false;
  Invalidate();
  return true;
}

bool PictureItem::PictureSize(uint32_t* width, uint32_t* height) {
  return picture_.Size(width, height);
}

bool PictureItem::PicturePixel(uint32_t x, uint32_t y, uint32_t* rgb) {
  return picture_.Pixel(x, y, rgb);
}

void PictureItem::Paint(HDC dc) { picture_.Draw(dc, Area()); }

void LabelItem::Paint(HDC dc) {
  RECT area = Area();
  DrawCaption(dc, &area, DT_LEFT | DT_TOP);
}

void GroupBoxItem::Paint(HDC dc) {
  const RECT area = Area();
  RECT caption = {area.left + 8, area.top, area.right - 8, area.bottom};
  DrawCaption(dc, &caption, DT_LEFT | DT_TOP | DT_CALCRECT);
  // The frame runs through the middle of the caption's line.
  RECT frame = area;
  frame.top += (caption.bottom - caption.top) / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  caption.left -= 2;
  caption.right += 2;
  HBRUSH background = CreateSolidBrush(background_);
  FillRect(dc, &caption, background);
  DeleteObject(background);
  caption.left += 2;
  DrawCaption(dc, &caption, DT_LEFT | DT_TOP);
}

void FlatButtonItem::Paint(HDC dc) {
  RECT area = Area();
  const bool sunken = pressed_ && inside_;
  if (sunken) {
    DrawEdge(dc, &area, BDR_SUNKENOUTER, BF_RECT);
    OffsetRect(&area, 1, 1);
  } else if (hot_ || pressed_) {
    DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
  }
  DrawCaption(dc, &area, DT_CENTER | DT_VCENTER);
}

void FlatButtonItem::SetHot(bool hot) {
  if (hot == hot_) return;
  hot_ = hot;
  Invalidate();
}

void FlatButtonItem::SetPressed(bool pressed, bool inside) {
  if (pressed == pressed_ && inside == inside_) return;
  pressed_ = pressed;
  inside_ = inside;
  Invalidate();
}

char FlatButtonItem::Mnemonic() const {
  const std::string caption = Caption();
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    char letter = caption[i + 1];
    if (letter == '&') {
      ++i;  // "&&" stands for the character itself
      continue;
    }
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  }
  return 0;
}

void FlatButtonItem::Click() {
  // A copy: the handler may replace the button's handler while it runs.
  std::function<void()> handler = on_click_;
  if (handler) CallGuarded(handler);
}

}  // namespace win32
}  // namespace platform
