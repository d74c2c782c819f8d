// Loading the wizard's language-prefixed resources: the picture (custom type
// "JPG") into a picture control and the read-me and licence documents
// (custom type "RTF") into a rich-text control. The caller passes the full
// resource name, language prefix included ("ENG_" or "JPN_" followed by a
// base name such as "IDR_JPG_ADM_INSTALL") and falls back on its own when a
// load fails; nothing is reported here.
#ifndef APP_RY_LOAD_RESOURCE_H_
#define APP_RY_LOAD_RESOURCE_H_

#include <string>

#include "platform/ui.h"

namespace app {

// Base names of the wizard's resources.
constexpr char kPictureResource[] = "IDR_JPG_ADM_INSTALL";
constexpr char kReadmeResource[] = "IDR_JPG_ADM_INSTALL_README";
constexpr char kLicenseResource[] = "IDR_JPG_ADM_INSTALL_LICENSE";

// Decodes the JPEG resource `name` of the program's module and makes it the
// picture of `picture`. Returns true when the control now shows it; false
// when the resource is missing, empty, not a JPEG file or damaged, and the
// control then keeps its previous picture.
bool LoadJpgResource(platform::PictureControl* picture, const std::string& name);

// Replaces the content of `lines` by the RTF document in resource `name` of
// the program's module. Returns true when the control now holds it; false
// when the resource is missing, empty, not an RTF document or rejected by
// the control, which then keeps its previous content.
bool LoadRtfResource(platform::RichTextControl* lines, const std::string& name);

}  // namespace app

#endif  // APP_RY_LOAD_RESOURCE_H_
