// Puts a window's translated texts on its controls: when the language
// changes, each named control takes its caption, font name and character
// set from the window's translation table for the active language.
#ifndef APP_CONTROL_TEXTS_H_
#define APP_CONTROL_TEXTS_H_

#include <string>
#include <string_view>

#include "lang/si_lang.h"
#include "platform/window.h"

namespace app {

// The character set number of a name the tables use ("DEFAULT_CHARSET",
// "SHIFTJIS_CHARSET", ...); the default character set for any other.
int CharsetFromName(std::string_view name);

// Gives `control` the caption stored under `name` in `lang`'s captions, and
// `font` with the font name and character set stored under `name`. A text
// the table lacks leaves that part as it is (`font`'s own name and set).
void ApplyControlTexts(const lang::TsiCustomLang& lang, std::string_view name,
                       platform::TextControl* control, platform::FontSpec font);

}  // namespace app

#endif  // APP_CONTROL_TEXTS_H_
