// Dragging the main window by its picture, with any mouse button: while a
// button is held down, every pointer move shifts the window by how far the
// pointer has moved away from where it went down, so the same point of the
// picture stays under the pointer.
#ifndef APP_WINDOW_DRAG_H_
#define APP_WINDOW_DRAG_H_

namespace app {

class WindowDrag {
 public:
  // A button went down with the pointer at (x, y), in the coordinates of the
  // control under it.
  void ButtonDown(int x, int y);
  // The pointer moved to (x, y), same coordinates. While dragging, moves
  // (`*left`, `*top`), the window's top-left corner, and returns true;
  // otherwise returns false and leaves them alone.
  bool Move(int x, int y, int* left, int* top) const;
  void ButtonUp() { dragging_ = false; }
  bool dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  int start_x_ = 0;
  int start_y_ = 0;
};

}  // namespace app

#endif  // APP_WINDOW_DRAG_H_
