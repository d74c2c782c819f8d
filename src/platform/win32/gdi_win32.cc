// Colours and fonts for GDI: the toolkit's colours (0xRRGGBB or a system
// colour stand-in) as COLORREF, and fonts made from a FontSpec.
#include "platform/win32/control_base.h"

namespace platform {
namespace win32 {

COLORREF ColourRef(uint32_t colour) {
  switch (colour) {
    case kColourButtonFace:
      return GetSysColor(COLOR_BTNFACE);
    case kColourMenu:
      return GetSysColor(COLOR_MENU);
    case kColourWindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
    default:
      return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  }
}

FontHandle::FontHandle(const FontSpec& spec) { Reset(spec); }

FontHandle::~FontHandle() {
  if (font_ != nullptr) DeleteObject(font_);
}

void FontHandle::Reset(const FontSpec& spec) {
  // A negative height asks for that character height, without leading.
  HFONT font =
      CreateFontA(-spec.height, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                  static_cast<BYTE>(spec.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, spec.name.c_str());
  if (font == nullptr) return;
  if (font_ != nullptr) DeleteObject(font_);
  font_ = font;
}

}  // namespace win32
}  // namespace platform
