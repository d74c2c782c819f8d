// The wizard's picture and documents, read from the program's resources. The
// picture is decoded with libjpeg (jpeg_image.h) into a 24-bit bitmap; the
// documents go to the rich-text control as they are, once they show the RTF
// signature, so that plain bytes are never read in as text.
#include "app/ry_load_resource.h"

#include <new>

#include "app/jpeg_image.h"
#include "platform/module.h"

namespace app {
namespace {

constexpr char kRtfSignature[] = "{\\rtf";

}  // namespace

bool LoadJpgResource(platform::PictureControl* picture, const std::string& name) {
  try {
    std::string bytes;
    if (!platform::LoadResourceBytes(platform::ProgramModule(), "JPG", name, &bytes)) return false;
    JpegImage image;
    if (!DecodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image)) {
      return false;
    }
    return picture->ShowPicture(image.width, image.height, image.row_bytes, image.pixels.data());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool LoadRtfResource(platform::RichTextControl* lines, const std::string& name) {
  try {
    std::string bytes;
    if (!platform::LoadResourceBytes(platform::ProgramModule(), "RTF", name, &bytes)) return false;
    if (bytes.compare(0, sizeof kRtfSignature - 1, kRtfSignature) != 0) return false;
    return lines->LoadRtf(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace app
