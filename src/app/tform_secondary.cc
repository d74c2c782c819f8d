// The text page: its layout, its texts per language and the accept group.
//
// The window is 257 x 278 as designed and takes the size of the panel it is
// docked into: the text frame fills it but for the accept group's strip of
// 37 pixels at the bottom, or all of it while the group is hidden.
#include "app/tform_secondary.h"

#include <string>
#include <utility>

#include "app/control_texts.h"
#include "app/required.h"
#include "lang/catalogue.h"

namespace app {
namespace {

constexpr int kDesignWidth = 257;
constexpr int kDesignHeight = 278;
constexpr int kAcceptStripHeight = 37;
// The text area's background: red 110, green 130, blue 167.
constexpr uint32_t kRichEditColour = 0x6E82A7;

const platform::FontSpec kFont{"MS Sans Serif", 10, false, platform::kDefaultCharset};

}  // namespace

TFormSecondary::TFormSecondary(lang::TsiLangDispatcher* dispatcher)
    : Window(platform::Form::Create(kDesignWidth, kDesignHeight)),
      siLang1(std::string(lang::kSecondaryWindowName), lang::kSecondaryWindowTable, dispatcher) {
  Required(Window.get());
  Window->SetColour(platform::kColourMenu);
  PanelRTFFrame =
      Required(Window->AddPanel(platform::Rect{}, platform::PanelBorder::kLoweredInner));
  RichEdit = Required(PanelRTFFrame->AddRichText(platform::Rect{}));
  RichEdit->SetBackgroundColour(kRichEditColour);
  PanelRadioButtons = Required(Window->AddPanel(platform::Rect{}, platform::PanelBorder::kNone));
  const platform::Rect group{0, 0, kDesignWidth, kAcceptStripHeight};
  GroupBox1 = Required(
      PanelRadioButtons->AddGroupBox(group, "Do you accept the terms of the license?", kFont));
  RadioButtonAccept =
      Required(PanelRadioButtons->AddRadioButton(platform::Rect{24, 16, 81, 17}, "I accept"));
  RadioButtonDontAccept = Required(
      PanelRadioButtons->AddRadioButton(platform::Rect{136, 16, 89, 17}, "I don't accept"));
  RadioButtonAccept->SetOnClick([this] { RadioGroupAcceptClick(); });
  RadioButtonDontAccept->SetOnClick([this] { RadioGroupAcceptClick(); });
  Window->SetOnResize([this](int width, int height) { Layout(width, height); });
  Layout(kDesignWidth, kDesignHeight);
  ApplyTexts();
  siLang1.OnApplyTexts = [this](lang::TsiCustomLang&) { ApplyTexts(); };
}

void TFormSecondary::SetOnAcceptChanged(std::function<void(bool)> handler) {
  on_accept_changed_ = std::move(handler);
}

void TFormSecondary::RadioGroupAcceptClick() {
  if (on_accept_changed_) on_accept_changed_(RadioButtonAccept->IsChecked());
}

void TFormSecondary::SetAcceptGroupVisible(bool visible) {
  PanelRadioButtons->SetVisible(visible);
  const platform::Rect area = Window->Bounds();
  Layout(area.width, area.height);
}

bool TFormSecondary::AcceptGroupVisible() const { return PanelRadioButtons->IsVisible(); }

void TFormSecondary::Layout(int width, int height) {
  const int strip = PanelRadioButtons->IsVisible() ? kAcceptStripHeight : 0;
  const int frame_height = height - strip;
  PanelRTFFrame->SetBounds(platform::Rect{0, 0, width, frame_height});
  RichEdit->SetBounds(platform::Rect{1, 1, width - 2, frame_height - 2});
  PanelRadioButtons->SetBounds(platform::Rect{0, frame_height, width, kAcceptStripHeight});
  GroupBox1->SetBounds(platform::Rect{0, 0, width, kAcceptStripHeight});
}

void TFormSecondary::ApplyTexts() {
  ApplyControlTexts(siLang1, "GroupBox1", GroupBox1, kFont);
  ApplyControlTexts(siLang1, "RadioButtonAccept", RadioButtonAccept, kFont);
  ApplyControlTexts(siLang1, "RadioButtonDontAccept", RadioButtonDontAccept, kFont);
}

}  // namespace app
