// Decoding JPEG pictures (the wizard's picture resources) into a plain
// 24-bit pixel buffer with libjpeg. Portable: the window layer turns the
// buffer into whatever the system draws.
#ifndef APP_JPEG_IMAGE_H_
#define APP_JPEG_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

// A decoded picture: `height` rows from top to bottom, each `row_bytes` long
// (a multiple of 4, as device-independent bitmaps lay rows out), holding
// `width` pixels of three bytes in the order blue, green, red.
struct JpegImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t row_bytes = 0;
  std::vector<uint8_t> pixels;
};

// The largest picture DecodeJpeg accepts, in pixels (about 48 MB decoded).
constexpr uint32_t kMaxJpegPixels = 16u * 1024 * 1024;

// Decodes the JPEG file held in `data[0 .. size)` into `*image`. Returns
// false, leaving `*image` unchanged, for bytes that are not a JPEG file, a
// damaged or truncated one (anything the decoder reports, warnings
// included), or a picture larger than kMaxJpegPixels. Grey pictures come
// out as grey RGB.
bool DecodeJpeg(const uint8_t* data, size_t size, JpegImage* image);

}  // namespace app

#endif  // APP_JPEG_IMAGE_H_
