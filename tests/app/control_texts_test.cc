// Translated captions and fonts on controls: a control takes the caption,
// font name and character set of the active language, falls back to the
// English ones, and keeps what the table lacks.
#include "app/control_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

// A text control that only records what it was given.
class RecordingControl : public platform::TextControl {
 public:
  // The Control members do nothing; only the caption and font handed over are kept for the
  // assertions.
  void SetVisible(bool) override {}
  bool IsVisible() const override { return true; }
  void SetBounds(const platform::Rect&) override {}
  platform::Rect Bounds() const override { return platform::Rect{}; }
  void SetCaption(const std::string& text) override { caption = text; }
  std::string Caption() const override { return caption; }
  void SetFont(const platform::FontSpec& spec) override { font = spec; }

  // This starting caption lets the Unknown case show that a name missing from the table leaves the
  // caption as it was.
  std::string caption = "design caption";
  platform::FontSpec font;
};

// Each row is a name, then one \x01-ended value per language, English first. The literal is split
// after "\x01" so the following D, a hex digit, is not read into the escape. EnglishOnly has an
// empty second value and no font or character-set rows.
const char kTable[] =
    "stCaptions\r\n"
    "RadioButtonAccept\x01I accept\x01\x93\xaf\x88\xd3\x82\xb7\x82\xe9\x01\r\n"  // 同意する
    "EnglishOnly\x01Only English\x01\x01\r\n"
    "stFonts\r\n"
    "RadioButtonAccept\x01MS Sans Serif\x01MS UI Gothic\x01\r\n"
    "stCharSets\r\n"
    "RadioButtonAccept\x01"
    "DEFAULT_CHARSET\x01SHIFTJIS_CHARSET\x01\r\n";

TEST(ControlTexts, EachLanguageGivesItsCaptionFontAndCharacterSet) {
  lang::TsiCustomLang texts("TFormSecondary", kTable, nullptr);
  // The table holds no height or boldness, so height 10 and bold must come through from this
  // design font.
  const platform::FontSpec design{"MS Sans Serif", 10, true, platform::kDefaultCharset};
  RecordingControl control;

  ApplyControlTexts(texts, "RadioButtonAccept", &control, design);
  EXPECT_EQ(control.caption, "I accept");
  EXPECT_EQ(control.font.name, "MS Sans Serif");
  EXPECT_EQ(control.font.charset, platform::kDefaultCharset);
  EXPECT_EQ(control.font.height, 10);
  EXPECT_TRUE(control.font.bold);

  // Language 2 selects the second column: its caption, font name and the character set its name
  // stands for.
  texts.SetActiveLanguage(2);
  ApplyControlTexts(texts, "RadioButtonAccept", &control, design);
  EXPECT_EQ(control.caption, "\x93\xaf\x88\xd3\x82\xb7\x82\xe9");
  EXPECT_EQ(control.font.name, "MS UI Gothic");
  EXPECT_EQ(control.font.charset, platform::kShiftJisCharset);
  EXPECT_EQ(control.font.height, 10);

  // An empty second-language caption and the missing font row fall back to the English caption and
  // the design font name.
  RecordingControl english_only;
  ApplyControlTexts(texts, "EnglishOnly", &english_only, design);
  EXPECT_EQ(english_only.caption, "Only English");
  EXPECT_EQ(english_only.font.name, "MS Sans Serif");

  RecordingControl unknown;
  // A default FontSpec shares its name and character set with the design font, so these checks
  // hold whether or not a font is set.
  ApplyControlTexts(texts, "Unknown", &unknown, design);
  EXPECT_EQ(unknown.caption, "design caption");
  EXPECT_EQ(unknown.font.name, "MS Sans Serif");
  EXPECT_EQ(unknown.font.charset, platform::kDefaultCharset);
}

// Unrecognised and empty names give 1, the default character set, not the 0 that ANSI_CHARSET
// names.
TEST(ControlTexts, CharsetNames) {
  EXPECT_EQ(CharsetFromName("SHIFTJIS_CHARSET"), 128);
  EXPECT_EQ(CharsetFromName("DEFAULT_CHARSET"), 1);
  EXPECT_EQ(CharsetFromName("ANSI_CHARSET"), 0);
  EXPECT_EQ(CharsetFromName("NO_SUCH_CHARSET"), 1);
  EXPECT_EQ(CharsetFromName(""), 1);
}

}  // namespace
}  // namespace app
