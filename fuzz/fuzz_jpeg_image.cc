// Fuzz target: JPEG decoding. Any input either decodes into a consistent
// pixel buffer or is refused; it never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/jpeg_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::JpegImage image;
  if (app::DecodeJpeg(data, size, &image)) {
    bool consistent = image.width > 0 && image.height > 0 && image.row_bytes % 4 == 0 &&
                      image.row_bytes >= image.width * 3 &&
                      image.pixels.size() == static_cast<size_t>(image.row_bytes) * image.height;
    if (!consistent) std::abort();
  }
  return 0;
}
