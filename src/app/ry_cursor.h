// The busy cursor: a scoped override of the application-wide mouse cursor.
// The wizard holds one with the hourglass while its install step blocks the
// user-interface thread.
#ifndef APP_RY_CURSOR_H_
#define APP_RY_CURSOR_H_

#include <cstdint>

namespace app {

class RyCursor {
 public:
  // Saves the current application-wide cursor and shows `cursor`
  // (platform::kCursorHourGlass and its kind).
  explicit RyCursor(int16_t cursor);
  // Shows the saved cursor again, so nested RyCursors unwind in order.
  ~RyCursor();
  RyCursor(const RyCursor&) = delete;
  RyCursor& operator=(const RyCursor&) = delete;

 private:
  int16_t previous_;
};

}  // namespace app

#endif  // APP_RY_CURSOR_H_
