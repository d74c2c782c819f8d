// The system's radio buttons, which report their clicks to their container.
#ifndef PLATFORM_WIN32_BUTTONS_WIN32_H_
#define PLATFORM_WIN32_BUTTONS_WIN32_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/win32/control_base.h"

namespace platform {
namespace win32 {

// A radio button in `parent`, or null when the system refuses.
std::unique_ptr<RadioButton> CreateRadioButton(HWND parent, const Rect& bounds,
                                               const std::string& caption);

}  // namespace win32
}  // namespace platform

#endif  // PLATFORM_WIN32_BUTTONS_WIN32_H_
