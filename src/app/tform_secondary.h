// TFormSecondary: the wizard's text page. A read-only rich-text area for
// the read-me and licence documents and, below it on the licence page, the
// accept group with "I accept" and "I don't accept". Created hidden at
// start; the wizard docks it into the main window's page panel. Whether
// "I accept" is checked decides whether the main window's Next button is
// shown.
#ifndef APP_TFORM_SECONDARY_H_
#define APP_TFORM_SECONDARY_H_

#include <functional>
#include <memory>

#include "lang/si_lang.h"
#include "platform/window.h"

namespace app {

class TFormSecondary {
 public:
  // Builds the hidden window; its translation component links itself to
  // `dispatcher`. Throws std::runtime_error when the system refuses a window.
  explicit TFormSecondary(lang::TsiLangDispatcher* dispatcher);
  TFormSecondary(const TFormSecondary&) = delete;
  TFormSecondary& operator=(const TFormSecondary&) = delete;

  // What RadioGroupAcceptClick tells the main window: whether "I accept"
  // is checked.
  void SetOnAcceptChanged(std::function<void(bool accepted)> handler);
  // Runs on every click of either radio button.
  void RadioGroupAcceptClick();

  // Shows or hides the accept group; the text area takes the room it leaves.
  void SetAcceptGroupVisible(bool visible);
  bool AcceptGroupVisible() const;

  std::unique_ptr<platform::Form> Window;
  platform::RichTextControl* RichEdit = nullptr;
  platform::RadioButton* RadioButtonAccept = nullptr;
  platform::RadioButton* RadioButtonDontAccept = nullptr;
  lang::TsiCustomLang siLang1;

 private:
  void Layout(int width, int height);
  void ApplyTexts();

  platform::Container* PanelRTFFrame = nullptr;
  platform::Container* PanelRadioButtons = nullptr;
  platform::TextControl* GroupBox1 = nullptr;
  std::function<void(bool)> on_accept_changed_;
};

}  // namespace app

#endif  // APP_TFORM_SECONDARY_H_
