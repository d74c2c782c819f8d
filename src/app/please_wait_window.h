// The please-wait window: a small always-on-top dialog with a cycling
// progress bar (template 15000 of the program's resources) that tells the
// user work goes on while the user-interface thread is blocked. The dialog
// runs its own message loop on a thread of its own; the two threads meet only
// through two auto-reset events: "ready or stop" (the dialog signals once
// that it is up, later the owner signals it to end) and "ended" (the dialog
// thread signals that the dialog has ended). The dialog stays up at least
// for the minimum time given to Start.
#ifndef APP_PLEASE_WAIT_WINDOW_H_
#define APP_PLEASE_WAIT_WINDOW_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/module.h"
#include "platform/thread.h"

namespace app {

constexpr int kPleaseWaitDialog = 15000;
constexpr int kPleaseWaitProgressBar = 15001;
constexpr int kPleaseWaitTimer = 1;
constexpr uint32_t kPleaseWaitTickMs = 500;
// The longest text Start keeps.
constexpr size_t kPleaseWaitTextMax = 267;

// Position of the progress bar after `ticks` timer ticks with `period` ticks
// per half bar: ticks / period * 50, truncated, plus 1. Positions above 100
// show a full bar, after which the count starts again.
int ProgressPosition(int ticks, int period);

class PleaseWaitWindow : private platform::DialogHandler {
 public:
  // The dialog template is taken from `module`'s resources.
  explicit PleaseWaitWindow(platform::ModuleHandle module);
  // Ends a dialog that is still up (as Stop does) before the object goes.
  ~PleaseWaitWindow() override;
  PleaseWaitWindow(const PleaseWaitWindow&) = delete;
  PleaseWaitWindow& operator=(const PleaseWaitWindow&) = delete;

  // Shows the dialog and returns once it is up: true. A non-empty `text`
  // (at most kPleaseWaitTextMax characters are kept) becomes the dialog's
  // window title; the dialog itself reads "Please Wait". The bar fills once
  // every 2 * `period` ticks of 500 ms (a period below 1 counts as 1); the
  // dialog stays up at least `minimum_seconds`. Returns false, showing
  // nothing, when the dialog cannot be created or its thread not started;
  // Finish and Stop then do nothing. A dialog still up is stopped first.
  bool Start(const std::string& text, int period, int minimum_seconds);
  // Waits until the dialog has been up for its minimum time, then ends it.
  void Finish();
  // Asks the dialog to end (it does so at its next tick once its minimum
  // time has passed) and waits for its thread. Does nothing when no dialog
  // is up, so a second Stop is harmless.
  void Stop();

 private:
  static void DialogThread(void* self);
  void OnInitDialog(platform::DialogWindow* dialog) override;
  void OnTimer(platform::DialogWindow* dialog, int id) override;

  const platform::ModuleHandle module_;
  std::unique_ptr<platform::Event> ready_or_stop_;
  std::unique_ptr<platform::Event> ended_;
  std::string text_;
  int tick_counter_ = 0;
  int period_ = 0;
  int minimum_seconds_ = 0;
  uint32_t start_time_ = 0;
  // Written by the dialog thread before it signals ready-or-stop.
  bool dialog_failed_ = false;
  // Set by Start once it has taken the dialog's ready signal: only then may
  // the dialog read a signal on the same event as a stop request.
  std::atomic<bool> ready_taken_{false};
  // Dialog thread only: a stop was asked for and waits for the minimum time.
  bool stop_pending_ = false;
};

}  // namespace app

#endif  // APP_PLEASE_WAIT_WINDOW_H_
