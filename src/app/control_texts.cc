// Translated captions and fonts on controls; see control_texts.h.
#include "app/control_texts.h"

namespace app {

// Scans the table for an exact, case-sensitive match, so "SYMBOL_CHARSET" gives 2 while
// "symbol_charset" or an unknown name gives platform::kDefaultCharset.
int CharsetFromName(std::string_view name) {
  static const struct {
    std::string_view name;
    int charset;
  } kCharsets[] = {
      {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", platform::kDefaultCharset},
      {"SYMBOL_CHARSET", 2},        {"SHIFTJIS_CHARSET", platform::kShiftJisCharset},
      {"HANGEUL_CHARSET", 129},     {"GB2312_CHARSET", 134},
      {"CHINESEBIG5_CHARSET", 136}, {"OEM_CHARSET", 255},
  };
  for (const auto& known : kCharsets) {
    if (known.name == name) return known.charset;
  }
  return platform::kDefaultCharset;
}

// Because `font` is taken by value, the caller's FontSpec is never changed. SetFont runs on every
// call, so even with no table entries the control still gets the font passed in.
void ApplyControlTexts(const lang::TsiCustomLang& lang, std::string_view name,
                       platform::TextControl* control, platform::FontSpec font) {
  const std::string caption = lang.GetSectionText(lang::LangSection::kCaptions, name);
  if (!caption.empty()) control->SetCaption(caption);
  const std::string font_name = lang.GetSectionText(lang::LangSection::kFonts, name);
  if (!font_name.empty()) font.name = font_name;
  const std::string charset = lang.GetSectionText(lang::LangSection::kCharSets, name);
  if (!charset.empty()) font.charset = CharsetFromName(charset);
  control->SetFont(font);
}

}  // namespace app
