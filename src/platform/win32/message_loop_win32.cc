// The message loop, message boxes and the guard around event handlers. The
// loop gives keyboard messages of the toolkit's forms to IsDialogMessageA,
// so Tab and the arrow keys move between their controls as in a dialog,
// and hands Alt with a letter to the form's flat buttons first.
#include <exception>

#include "platform/win32/container_win32.h"

namespace platform {
namespace {

// Handles `message` before the usual translation and dispatch; true when
// it has been dealt with.
bool PreTranslate(MSG* message) {
  if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST) return false;
  HWND root = GetAncestor(message->hwnd, GA_ROOT);
  win32::MessageTarget* form = root != nullptr ? win32::TargetOf(root) : nullptr;
  if (form == nullptr) return false;
  if (message->message == WM_SYSCHAR) {
    char letter = static_cast<char>(message->wParam);
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (form->TakeMnemonic(letter)) return true;
  }
  return IsDialogMessageA(root, message) != FALSE;
}

void Deliver(MSG* message) {
  if (PreTranslate(message)) return;
  TranslateMessage(message);
  DispatchMessageA(message);
}

UINT IconStyle(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kInformation:
      return MB_ICONINFORMATION;
    case BoxIcon::kError:
      return MB_ICONERROR;
    case BoxIcon::kNone:
      break;
  }
  return 0;
}

}  // namespace

int RunMessageLoop() {
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) Deliver(&message);
  return static_cast<int>(message.wParam);
}

void EndMessageLoop(int exit_code) { PostQuitMessage(exit_code); }

void ProcessPendingMessages() {
  MSG message = {};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the loop that runs the program.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Deliver(&message);
  }
}

void ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                    BoxIcon icon) {
  // Without an owner the box still keeps the program's windows waiting.
  UINT style = MB_OK | IconStyle(icon) | (owner == nullptr ? MB_TASKMODAL : 0);
  MessageBoxA(static_cast<HWND>(owner), text.c_str(), caption.c_str(), style);
}

namespace win32 {

void CallGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowMessageBox(GetActiveWindow(), error.what(), "Error", BoxIcon::kError);
  } catch (...) {
    ShowMessageBox(GetActiveWindow(), "An unexpected error occurred.", "Error", BoxIcon::kError);
  }
}

}  // namespace win32
}  // namespace platform
