// The main window's making, showing, closing, language and dragging. The
// pages and the run modes are in tform_main_runs.cc.
//
// The window is a one-pixel frame in the button-face colour around the
// picture; the picture, buttons, label and page panel are placed as on a
// 572 x 361 picture panel inside that frame.
#include "app/tform_main.h"

#include <utility>

#include "app/command_line.h"
#include "app/control_texts.h"
#include "app/exit_codes.h"
#include "app/install_run.h"
#include "app/os_check.h"
#include "app/required.h"
#include "app/ry_load_resource.h"
#include "install/version.h"
#include "lang/catalogue.h"
#include "lang/languages.h"
#include "platform/module.h"
#include "platform/system.h"

namespace app {
namespace {

// The 572 x 361 picture panel plus the one-pixel frame on each side: 572 + 2 * 1 = 574 and 361 + 2
// * 1 = 363.
constexpr int kWidth = 574;
constexpr int kHeight = 363;
constexpr int kFrame = 1;

// A rectangle given on the picture panel, in the window's coordinates.
constexpr platform::Rect OnPicture(int left, int top, int width, int height) {
  // Shifts a picture-panel position by the frame, e.g. a button at (302, 309) on the picture lands
  // at (303, 310) in the window.
  return platform::Rect{kFrame + left, kFrame + top, width, height};
}

const platform::FontSpec kButtonFont{"MS Sans Serif", 11, true, platform::kDefaultCharset};
const platform::FontSpec kLabelFont{"MS Sans Serif", 12, true, platform::kDefaultCharset};

}  // namespace

// exit_code_ starts as kExitCancelled, so a window closed before any run mode sets a code ends the
// program as cancelled.
TFormMain::TFormMain(lang::TsiLangDispatcher* dispatcher, std::string program_path,
                     std::vector<std::string> arguments)
    : siLang1(std::string(lang::kMainWindowName), lang::kMainWindowTable, dispatcher),
      program_path_(std::move(program_path)),
      arguments_(std::move(arguments)),
      exit_code_(kExitCancelled) {
  BuildControls();
  // Built now, before the dictionary is loaded: in the built-in English.
  const std::string refusal = RefusalText(Texts());
  // On an unsupported system the constructor returns before FormCreate, so no payload sources or
  // please-wait window exist and system_supported_ stays false; RunWindows then returns this exit
  // code without showing the window.
  if (!IsSupportedSystem(platform::QueryOsVersion())) {
    platform::ShowMessageBox(nullptr, refusal, kProductName, platform::BoxIcon::kNone);
    exit_code_ = kExitUnsupportedSystem;
    return;
  }
  system_supported_ = true;
  FormCreate();
}

TFormMain::~TFormMain() {
  // The form first: its controls must not outlive what their events use.
  form_.reset();
}

// Every control is added to form_, and the event handlers capture this, so they call back into the
// window only while form_ lives.
void TFormMain::BuildControls() {
  form_ = platform::Form::Create(kWidth, kHeight);
  Required(form_.get());
  form_->SetCaption("Halvane Professional Setup");
  // The picture fills the whole inner area, 572 x 361, and is the surface the mouse drag works on.
  InstallImage =
      Required(form_->AddPicture(OnPicture(0, 0, kWidth - 2 * kFrame, kHeight - 2 * kFrame)));
  // The picture the window carries when its language's picture cannot be had.
  LoadJpgResource(InstallImage, std::string(lang::kLangPrefixes[0]) + kPictureResource);
  const uint32_t silver = platform::kColourSilver;
  // The three buttons are 75 x 23 and 88 pixels apart, left to right Previous, Next and Cancel,
  // with silver as their colour.
  BitBtnPrevious = Required(form_->AddFlatButton(OnPicture(302, 309, 75, 23), silver, kButtonFont));
  BitBtnNext = Required(form_->AddFlatButton(OnPicture(390, 309, 75, 23), silver, kButtonFont));
  BitBtnCancel = Required(form_->AddFlatButton(OnPicture(478, 309, 75, 23), silver, kButtonFont));
  BitBtnPrevious->SetCaption("&Previous");
  BitBtnNext->SetCaption("&Next");
  BitBtnCancel->SetCaption("&Cancel");
  LabelVersion = Required(form_->AddLabel(OnPicture(17, 343, 83, 13), silver, kLabelFont));
  LabelVersion->SetCaption("4.00.000.0000");
  // The page panel, 265 x 305, stays hidden until StartWizard shows it and the text page is docked
  // into it.
  PanelSecondForm =
      Required(form_->AddPanel(OnPicture(16, 24, 265, 305), platform::PanelBorder::kNone));
  PanelSecondForm->SetVisible(false);

  BitBtnPrevious->SetOnClick([this] { BitBtnPreviousClick(); });
  BitBtnNext->SetOnClick([this] { BitBtnNextClick(); });
  BitBtnCancel->SetOnClick([this] { ButtonExitClick(); });
  // The window has no border, so mouse events on the form are what let the user drag it.
  form_->SetOnMouse([this](const platform::MouseEvent& event) { InstallImageMouse(event); });
  form_->SetOnFirstShow([this] { FormShow(); });
  form_->SetOnPrivateMessage([this](uint32_t message) { Dispatch(message); });
  // The handler's result decides whether a close request is allowed; FormCloseQuery refuses while
  // a run mode works.
  form_->SetOnCloseRequest([this] { return FormCloseQuery(); });
  form_->SetOnClosed([this] { FormClose(); });
  // Dictionary texts and language changes reach this window only through these two handlers.
  siLang1.OnApplyTexts = [this](lang::TsiCustomLang&) { ApplyTexts(); };
  siLang1.OnChangeLanguage = [this](lang::TsiCustomLang&) { siLang1ChangeLanguage(); };
}

// RunGuarded keeps a failure to open the payload sources from escaping: InstallFiles then stays
// empty, and the run modes build no engine from it.
void TFormMain::FormCreate() {
  // A payload source that cannot be opened at all leaves the window without
  // sources; the run modes then report a failure.
  RunGuarded([this] {
    InstallFiles.reset(new install::RyInstallFiles(program_path_, install::kSidePackageName));
  });
  PleaseWait.reset(new PleaseWaitWindow(platform::ProgramModule()));
}

void TFormMain::SetSecondary(TFormSecondary* secondary) {
  secondary_ = secondary;
  secondary_->SetOnAcceptChanged([this](bool accepted) { BitBtnNext->SetVisible(accepted); });
}

void TFormMain::Show() { form_->SetVisible(true); }

std::string TFormMain::Text(std::string_view key) const { return siLang1.GetTextOrDefault(key); }

// The returned function captures this and must not be called after the window is destroyed.
TextFunction TFormMain::Texts() const {
  return [this](std::string_view key) { return Text(key); };
}

void TFormMain::FormShow() {
  // LangPrefix is "ENG_" unless a language change has set it, so the picture matches the chosen
  // language; a failed load keeps the picture loaded in BuildControls.
  LoadJpgResource(InstallImage, LangPrefix + kPictureResource);
  LabelVersion->SetCaption(install::kVersionText);
  // Only the update mode carries a text, which is kept in UpdateText for RunUpdate.
  const RunModeChoice choice = ChooseRunMode(arguments_);
  switch (choice.mode) {
    case RunMode::kUninstall:
      // Posted rather than called, so FormShow returns and the first show completes before the run
      // mode starts from the message loop.
      form_->PostPrivateMessage(WM_RUN_UNINSTALL);
      break;
    case RunMode::kUpdate:
      UpdateText = choice.update_text;
      form_->PostPrivateMessage(WM_RUN_UPDATE);
      break;
    case RunMode::kWizard:
      form_->PostPrivateMessage(WM_RUN_WIZARD);
      break;
  }
}

void TFormMain::Dispatch(uint32_t message) {
  switch (message) {
    case WM_RUN_WIZARD:
      StartWizard();
      break;
    case WM_RUN_UNINSTALL:
      RunUninstall();
      break;
    case WM_RUN_UPDATE:
      RunUpdate();
      break;
    default:
      break;
  }
}

// Once set, running_ makes later run-mode messages, button clicks and close requests have no
// effect.
bool TFormMain::BeginRun() {
  if (running_) return false;
  running_ = true;
  return true;
}

bool TFormMain::FormCloseQuery() const { return !running_; }

// The code is stored before Close, because FormClose reads exit_code_ when it ends the message
// loop.
void TFormMain::CloseWith(int exit_code) {
  exit_code_ = exit_code;
  form_->Close();
}

// The please-wait window and the payload sources are released before the message loop ends with
// the stored exit code.
void TFormMain::FormClose() {
  PleaseWait.reset();
  InstallFiles.reset();
  platform::EndMessageLoop(exit_code_);
}

void TFormMain::ApplyTexts() {
  const std::string caption = siLang1.GetSectionText(lang::LangSection::kCaptions, "TFormMain");
  // An empty dictionary caption leaves the current caption in place.
  if (!caption.empty()) form_->SetCaption(caption);
  ApplyControlTexts(siLang1, "BitBtnPrevious", BitBtnPrevious, kButtonFont);
  ApplyControlTexts(siLang1, "BitBtnNext", BitBtnNext, kButtonFont);
  ApplyControlTexts(siLang1, "BitBtnCancel", BitBtnCancel, kButtonFont);
  ApplyControlTexts(siLang1, "LabelVersion", LabelVersion, kLabelFont);
}

void TFormMain::siLang1ChangeLanguage() {
  // Index 1 of the prefix table for Japanese, index 0 for every other language.
  LangPrefix = lang::kLangPrefixes[siLang1.ActiveLanguage() == lang::kLanguageJapanese ? 1 : 0];
  form_->SetCaption(WindowCaption(Texts()));
  // The caption is kept as the application title, which the update run's boxes use as their
  // caption.
  application_title_ = form_->Caption();
}

void TFormMain::InstallImageMouse(const platform::MouseEvent& event) {
  switch (event.action) {
    case platform::MouseAction::kDown:
      drag_.ButtonDown(event.x, event.y);
      break;
    case platform::MouseAction::kMove: {
      platform::Rect bounds = form_->ScreenBounds();
      // The window moves only when Move returns true, after it has written the new top-left corner
      // into bounds.
      if (drag_.Move(event.x, event.y, &bounds.left, &bounds.top)) {
        form_->MoveTo(bounds.left, bounds.top);
      }
      break;
    }
    case platform::MouseAction::kUp:
      drag_.ButtonUp();
      break;
  }
}

}  // namespace app
