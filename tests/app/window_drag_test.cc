// Dragging the main window: moves follow the pointer only while a button is
// down, by the pointer's distance from where it went down.
#include "app/window_drag.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(WindowDrag, MovesOnlyWhileAButtonIsDown) {
  WindowDrag drag;
  int left = 225;
  int top = 202;
  EXPECT_FALSE(drag.Move(300, 300, &left, &top));
  EXPECT_EQ(left, 225);
  EXPECT_EQ(top, 202);

  drag.ButtonDown(100, 40);
  EXPECT_TRUE(drag.dragging());
  ASSERT_TRUE(drag.Move(130, 20, &left, &top));
  EXPECT_EQ(left, 255);
  EXPECT_EQ(top, 182);
  // The window followed, so the pointer is back at its start point in the
  // control's coordinates: no further move.
  ASSERT_TRUE(drag.Move(100, 40, &left, &top));
  EXPECT_EQ(left, 255);
  EXPECT_EQ(top, 182);
  ASSERT_TRUE(drag.Move(90, 55, &left, &top));
  EXPECT_EQ(left, 245);
  EXPECT_EQ(top, 197);

  drag.ButtonUp();
  EXPECT_FALSE(drag.dragging());
  EXPECT_FALSE(drag.Move(0, 0, &left, &top));
  EXPECT_EQ(left, 245);
  EXPECT_EQ(top, 197);
}

}  // namespace
}  // namespace app
