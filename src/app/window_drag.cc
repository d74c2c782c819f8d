// Dragging the main window; see window_drag.h.
#include "app/window_drag.h"

namespace app {

void WindowDrag::ButtonDown(int x, int y) {
  dragging_ = true;
  start_x_ = x;
  start_y_ = y;
}

bool WindowDrag::Move(int x, int y, int* left, int* top) const {
  if (!dragging_) return false;
  *left += x - start_x_;
  *top += y - start_y_;
  return true;
}

}  // namespace app
