// The please-wait window's two threads. Start (user-interface thread) makes
// the events, starts the dialog thread and waits until the dialog is up; the
// dialog thread runs the dialog, whose 500 ms timer moves the bar and ends
// the dialog once a stop was asked for and the minimum time has passed.
// When the dialog cannot be created, the dialog thread signals that too, so
// Start never waits for a dialog that will not come.
#include "app/please_wait_window.h"

#include "platform/env.h"

namespace app {
namespace {

uint32_t Now() { return platform::Env::Default()->TickCount(); }

}  // namespace

int ProgressPosition(int ticks, int period) {
  return static_cast<int>(static_cast<double>(ticks) / period * 50) + 1;
}

PleaseWaitWindow::PleaseWaitWindow(platform::ModuleHandle module) : module_(module) {}

PleaseWaitWindow::~PleaseWaitWindow() { Stop(); }

bool PleaseWaitWindow::Start(const std::string& text, int period, int minimum_seconds) {
  Stop();
  platform::InitCommonControls();
  ready_or_stop_.reset(new platform::Event);
  ended_.reset(new platform::Event);
  text_ = text.substr(0, kPleaseWaitTextMax);
  period_ = period < 1 ? 1 : period;
  minimum_seconds_ = minimum_seconds < 0 ? 0 : minimum_seconds;
  dialog_failed_ = false;
  ready_taken_ = false;
  if (!ready_or_stop_->valid() || !ended_->valid() || !platform::StartThread(DialogThread, this)) {
    ready_or_stop_.reset();
    ended_.reset();
    return false;
  }
  bool up = ready_or_stop_->Wait(platform::kWaitForever) == platform::WaitResult::kSignalled &&
            !dialog_failed_;
  ready_taken_ = true;
  if (!up) {
    // A dialog that failed signals "ended" as its thread's last act; one that
    // came up despite a failed wait fails its own wait too and ends.
    ended_->Wait(platform::kWaitForever);
    ready_or_stop_.reset();
    ended_.reset();
  }
  return up;
}

void PleaseWaitWindow::Finish() {
  if (ready_or_stop_ == nullptr) return;
  int32_t remaining =
      static_cast<int32_t>(static_cast<uint32_t>(minimum_seconds_) * 1000 + start_time_ - Now());
  if (remaining > 0) platform::SleepFor(static_cast<uint32_t>(remaining));
  Stop();
}

void PleaseWaitWindow::Stop() {
  if (ready_or_stop_ == nullptr || ended_ == nullptr) return;
  ready_or_stop_->Set();
  ended_->Wait(platform::kWaitForever);
  ready_or_stop_.reset();
  ended_.reset();
}

void PleaseWaitWindow::DialogThread(void* self) {
  PleaseWaitWindow* window = static_cast<PleaseWaitWindow*>(self);
  // The owner may close the object's events once "ended" is signalled, so
  // the thread keeps what it needs after the dialog.
  platform::Event* ended = window->ended_.get();
  if (!platform::RunDialog(window->module_, kPleaseWaitDialog, window)) {
    window->dialog_failed_ = true;
    window->ready_or_stop_->Set();
  }
  ended->Set();
}

void PleaseWaitWindow::OnInitDialog(platform::DialogWindow* dialog) {
  tick_counter_ = 0;
  stop_pending_ = false;
  if (!text_.empty()) dialog->SetTitle(text_);
  dialog->SetProgressRange(kPleaseWaitProgressBar, 0, 100);
  dialog->StartTimer(kPleaseWaitTimer, kPleaseWaitTickMs);
  start_time_ = Now();
  ready_or_stop_->Set();
  int width = platform::ScreenWidth();
  int height = platform::ScreenHeight();
  if (width != 0 && height != 0) {
    // The template puts the dialog at the screen's origin.
    platform::Rect bounds = dialog->WindowRect();
    dialog->MoveTopmost(width / 2 - bounds.width / 2, height / 2 - bounds.height / 2);
  }
}

void PleaseWaitWindow::OnTimer(platform::DialogWindow* dialog, int id) {
  if (id != kPleaseWaitTimer) return;
  if (!stop_pending_ && ready_taken_) {
    platform::WaitResult asked = ready_or_stop_->Wait(0);
    if (asked == platform::WaitResult::kFailed) {
      dialog->StopTimer(kPleaseWaitTimer);
      dialog->End();
      return;
    }
    stop_pending_ = asked == platform::WaitResult::kSignalled;
  }
  bool minimum_reached = Now() - start_time_ >= static_cast<uint32_t>(minimum_seconds_) * 1000;
  if (stop_pending_ && minimum_reached) {
    dialog->StopTimer(kPleaseWaitTimer);
    dialog->End();
    return;
  }
  ++tick_counter_;
  int position = ProgressPosition(tick_counter_, period_);
  dialog->SetProgressPosition(kPleaseWaitProgressBar, position);
  if (position > 100) tick_counter_ = 0;
}

}  // namespace app
