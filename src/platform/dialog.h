// Modal dialogs from a module's dialog templates, run on the calling thread
// with their own message loop: what the please-wait window is made of. The
// program's logic handles the dialog's events through a DialogHandler and
// acts on the dialog through the DialogWindow it is given. Implemented for
// Windows only (win32/dialog_win32.cc).
#ifndef PLATFORM_DIALOG_H_
#define PLATFORM_DIALOG_H_

#include <cstdint>
#include <string>

#include "platform/module.h"
#include "platform/ui.h"

namespace platform {

// A running dialog, as its handler sees it. Item ids are those of the
// template.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  virtual void SetTitle(const std::string& text) = 0;
  virtual void SetProgressRange(int item, int low, int high) = 0;
  virtual void SetProgressPosition(int item, int position) = 0;
  // Starts timer `id`, which calls the handler's OnTimer every `milliseconds`.
  virtual bool StartTimer(int id, uint32_t milliseconds) = 0;
  virtual void StopTimer(int id) = 0;
  // Ends the dialog: RunDialog returns once the current event is handled.
  virtual void End() = 0;
  // The dialog's window rectangle in screen coordinates.
  virtual Rect WindowRect() = 0;
  // Moves the dialog's top-left corner to (left, top), keeping its size, and
  // puts it above all windows that are not topmost.
  virtual void MoveTopmost(int left, int top) = 0;
};

// The events of a dialog, called on the thread that runs it.
class DialogHandler {
 public:
  virtual ~DialogHandler() = default;

  virtual void OnInitDialog(DialogWindow* dialog) = 0;
  virtual void OnTimer(DialogWindow* dialog, int id) = 0;
};

// Registers the common control classes (the progress bar among them).
void InitCommonControls();

// Screen size in pixels; 0 when unknown.
int ScreenWidth();
int ScreenHeight();

// Runs the modal dialog of template `template_id` from `module`, without an owner window
// (a modal dialog disables its owner), until it ends. Returns true when the dialog ran (its
// OnInitDialog was called), false when it could not be created.
bool RunDialog(ModuleHandle module, int template_id, DialogHandler* handler);

}  // namespace platform

#endif  // PLATFORM_DIALOG_H_
