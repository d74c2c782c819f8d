// The main window's pages and run modes: the wizard's read-me and licence
// pages and their buttons, the install step, the uninstall run and the
// update run. The work itself is in install_run.h and update_run.h; here
// the window shows it.
#include <memory>

#include "app/exit_codes.h"
#include "app/install_run.h"
#include "app/ry_cursor.h"
#include "app/ry_load_resource.h"
#include "app/tform_main.h"
#include "app/update_run.h"
#include "platform/ui.h"

namespace app {
namespace {

// The please-wait window of the install step: no text, the bar fills every
// five seconds, up for at least two seconds.
constexpr int kPleaseWaitPeriod = 5;
constexpr int kPleaseWaitMinimumSeconds = 2;

}  // namespace

void TFormMain::StartWizard() {
  Page = 1;
  PanelSecondForm->SetVisible(true);
  ShowReadmePage();
  BitBtnPrevious->SetVisible(false);
}

void TFormMain::ShowReadmePage() {
  PanelSecondForm->SetVisible(true);
  secondary_->Window->DockInto(PanelSecondForm);
  secondary_->RichEdit->Clear();
  if (!LoadRtfResource(secondary_->RichEdit, LangPrefix + kReadmeResource)) {
    secondary_->RichEdit->AddLine(Text(kKeyNoDocument));
  }
  platform::ProcessPendingMessages();
  secondary_->SetAcceptGroupVisible(false);
  secondary_->Window->SetVisible(true);
  BitBtnPrevious->SetVisible(false);
  BitBtnNext->SetVisible(true);
  BitBtnNext->SetCaption(Text(kKeyNext));
}

void TFormMain::ShowLicensePage() {
  BitBtnPrevious->SetVisible(true);
  PanelSecondForm->SetVisible(true);
  secondary_->RadioButtonDontAccept->SetChecked(true);
  secondary_->RichEdit->Clear();
  if (!LoadRtfResource(secondary_->RichEdit, LangPrefix + kLicenseResource)) {
    secondary_->RichEdit->AddLine(Text(kKeyNoDocument));
  }
  secondary_->SetAcceptGroupVisible(true);
  secondary_->Window->SetVisible(true);
  BitBtnNext->SetVisible(false);
  BitBtnNext->SetCaption(Text(kKeyInstall));
}

void TFormMain::BitBtnNextClick() {
  if (running_) return;
  if (Page == 1) {
    ShowLicensePage();
    Page = 2;
  } else if (Page == 2) {
    RunInstall();
  }
}

void TFormMain::BitBtnPreviousClick() {
  if (running_ || Page != 2) return;
  ShowReadmePage();
  Page = 1;
}

void TFormMain::ButtonExitClick() {
  if (running_) return;
  CloseWith(kExitCancelled);
}

void TFormMain::RunInstall() {
  if (!BeginRun()) return;
  const TextFunction text = Texts();
  InstallOutcome outcome{false, kExitInstallFailed, InstallFailedText(text)};
  // Whatever goes wrong, the run ends with the please-wait window down, the
  // result box and the window closed.
  RunGuarded([&] {
    BitBtnPrevious->SetVisible(false);
    BitBtnNext->SetVisible(false);
    ShowReadmePage();
    platform::ProcessPendingMessages();
    if (PleaseWait != nullptr) PleaseWait->Start("", kPleaseWaitPeriod, kPleaseWaitMinimumSeconds);
    RyCursor busy(platform::kCursorHourGlass);
    std::unique_ptr<InstallEngine> engine;
    if (InstallFiles != nullptr) engine = NewInstallEngine(InstallFiles.get());
    outcome = RunInstallSteps(engine.get(), text);
  });
  if (PleaseWait != nullptr) PleaseWait->Finish();
  // The window takes the activation back from the please-wait window now,
  // not while the result box is up, where it would come up over the box.
  platform::ProcessPendingMessages();
  platform::ShowMessageBox(
      form_->Handle(), outcome.box_text, kProductName,
      outcome.succeeded ? platform::BoxIcon::kInformation : platform::BoxIcon::kError);
  CloseWith(outcome.exit_code);
}

void TFormMain::RunUninstall() {
  if (!BeginRun()) return;
  form_->SetVisible(false);
  int exit_code = kExitRemovalIncomplete;
  const TextFunction text = Texts();
  auto show_box = [this](const std::string& caption, const std::string& message) {
    platform::ShowMessageBox(form_->Handle(), message, caption, platform::BoxIcon::kNone);
  };
  RunGuarded([&] {
    std::unique_ptr<InstallEngine> engine;
    if (InstallFiles != nullptr) engine = NewInstallEngine(InstallFiles.get());
    exit_code = RunUninstallSteps(engine.get(), text, show_box);
  });
  CloseWith(exit_code);
}

void TFormMain::RunUpdate() {
  if (!BeginRun()) return;
  form_->SetVisible(false);
  UpdateRunContext context;
  context.files = InstallFiles.get();
  context.update_text = UpdateText;
  context.arguments = arguments_;
  context.text = Texts();
  context.show_box = [this](const std::string& message) {
    platform::ShowMessageBox(form_->Handle(), message, application_title_,
                             platform::BoxIcon::kNone);
  };
  int exit_code = kExitInstallFailed;
  if (!RunGuarded([&] { exit_code = app::RunUpdate(context); })) {
    context.show_box(Text(kKeyCannotInstall));
  }
  CloseWith(exit_code);
}

}  // namespace app
