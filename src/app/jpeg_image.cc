// JPEG decoding with libjpeg. libjpeg reports fatal errors through the
// error manager's error_exit, which must not return: it jumps back with
// longjmp to the one function that set the jump point. That function holds
// only C objects, so the jump skips no destructor; the C++ buffer it fills
// belongs to its caller.
#include "app/jpeg_image.h"

#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE without including it
#include <cstring>
#include <new>
#include <utility>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace app {
namespace {

struct ErrorManager {
  jpeg_error_mgr manager;  // first, so the library's pointer is ours too
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// The library's default emit_message counts warnings; nothing is printed.
void PrintNothing(j_common_ptr) {}

// Sizes `image` for the decoder's output; false when it is too large.
bool PrepareImage(const jpeg_decompress_struct& info, JpegImage* image) {
  uint64_t pixels = static_cast<uint64_t>(info.output_width) * info.output_height;
  if (info.output_components != 3 || pixels == 0 || pixels > kMaxJpegPixels) return false;
  image->width = info.output_width;
  image->height = info.output_height;
  image->row_bytes = (image->width * 3 + 3) & ~3u;
  try {
    image->pixels.assign(static_cast<size_t>(image->row_bytes) * image->height, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Turns the decoder's red-green-blue rows into blue-green-red.
void SwapRedBlue(JpegImage* image) {
  for (uint32_t y = 0; y < image->height; ++y) {
    uint8_t* pixel = image->pixels.data() + static_cast<size_t>(y) * image->row_bytes;
    for (uint32_t x = 0; x < image->width; ++x, pixel += 3) std::swap(pixel[0], pixel[2]);
  }
}

// Runs the decoder over `data` into `image` (which the caller owns).
bool RunDecoder(const uint8_t* data, size_t size, JpegImage* image) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpOut;
  errors.manager.output_message = PrintNothing;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  bool ok = PrepareImage(info, image);
  while (ok && info.output_scanline < info.output_height) {
    JSAMPROW row =
        image->pixels.data() + static_cast<size_t>(info.output_scanline) * image->row_bytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (ok) jpeg_finish_decompress(&info);
  ok = ok && errors.manager.num_warnings == 0;
  jpeg_destroy_decompress(&info);
  return ok;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, JpegImage* image) {
  // Every JPEG file starts with the start-of-image marker FF D8.
  if (data == nullptr || size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
  JpegImage decoded;
  if (!RunDecoder(data, size, &decoded)) return false;
  SwapRedBlue(&decoded);
  *image = std::move(decoded);
  return true;
}

}  // namespace app
