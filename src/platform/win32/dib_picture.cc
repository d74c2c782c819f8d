// The picture bitmap: a DIB section filled row by row, stretched with the
// halftone mode when drawn.
#include "platform/win32/dib_picture.h"

#include <cstring>

namespace platform {
namespace win32 {
namespace {

// Each bitmap row is padded to a multiple of four bytes, so the stride is three bytes a pixel
// rounded up: a width of 5 gives 15 bytes, rounded to 16.
uint32_t Stride(uint32_t width) { return (width * 3 + 3) & ~3u; }

}  // namespace

DibPicture::~DibPicture() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

bool DibPicture::Set(uint32_t width, uint32_t height, uint32_t row_bytes, const uint8_t* pixels) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  // The negative height makes the bitmap top-down, so row 0 of `pixels` lands in the first row of
  // `bits`.
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // rows from the top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return false;
  for (uint32_t y = 0; y < height; ++y) {
    // Only width * 3 bytes of each source row are copied, unchanged; any padding in `row_bytes` is
    // skipped and the stride decides where each row lands.
    std::memcpy(static_cast<uint8_t*>(bits) + y * Stride(width), pixels + y * row_bytes, width * 3);
  }
  // The old bitmap is freed only after the new one exists, so a failed creation leaves the
  // previous picture in place.
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = bitmap;
  bits_ = static_cast<const uint8_t*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

bool DibPicture::Size(uint32_t* width, uint32_t* height) const {
  if (bitmap_ == nullptr) return false;
  *width = width_;
  *height = height_;
  return true;
}

bool DibPicture::Pixel(uint32_t x, uint32_t y, uint32_t* rgb) const {
  if (bitmap_ == nullptr || x >= width_ || y >= height_) return false;
  // GDI may still be batching drawing into the DIB section; flushing it first makes the bytes read
  // here current.
  GdiFlush();
  // For x 2, y 1 and width 5, the pixel starts at 16 + 6 = 22 bytes into the bits.
  const uint8_t* pixel = bits_ + y * Stride(width_) + x * 3;
  *rgb = static_cast<uint32_t>(pixel[2]) << 16 | pixel[1] << 8 | pixel[0];
  return true;
}

bool DibPicture::Draw(HDC dc, const RECT& area) const {
  if (bitmap_ == nullptr) return false;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(source, bitmap_);
  SetStretchBltMode(dc, HALFTONE);
  // After switching to HALFTONE the brush origin has to be set again, as GDI requires for that
  // mode.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, 0, 0,
             static_cast<int>(width_), static_cast<int>(height_), SRCCOPY);
  // The bitmap is deselected before the memory DC is deleted, so the DC never goes away with
  // `bitmap_` still selected in it.
  SelectObject(source, previous);
  DeleteDC(source);
  return true;
}

}  // namespace win32
}  // namespace platform
