// A picture held as a 24-bit device-independent bitmap, drawn stretched over
// a rectangle: what both the windowed picture control and the graphic
// picture of a container show.
#ifndef PLATFORM_WIN32_DIB_PICTURE_H_
#define PLATFORM_WIN32_DIB_PICTURE_H_

#include <cstdint>

#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

class DibPicture {
 public:
  DibPicture() = default;
  ~DibPicture();
  DibPicture(const DibPicture&) = delete;
  DibPicture& operator=(const DibPicture&) = delete;

  // Takes the picture as PictureControl::ShowPicture describes it. False,
  // keeping the previous picture, when the system cannot hold the bitmap.
  bool Set(uint32_t width, uint32_t height, uint32_t row_bytes, const uint8_t* pixels);
  // See PictureControl::PictureSize and PicturePixel.
  bool Size(uint32_t* width, uint32_t* height) const;
  bool Pixel(uint32_t x, uint32_t y, uint32_t* rgb) const;
  // Draws the picture stretched over `area` of `dc`; false when there is
  // no picture.
  bool Draw(HDC dc, const RECT& area) const;

 private:
  HBITMAP bitmap_ = nullptr;
  const uint8_t* bits_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

}  // namespace win32
}  // namespace platform

#endif  // PLATFORM_WIN32_DIB_PICTURE_H_
