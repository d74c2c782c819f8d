// The busy cursor: nested overrides unwind to the cursor each one found.
#include "app/ry_cursor.h"

#include <gtest/gtest.h>

#include "platform/ui.h"

namespace app {
namespace {

TEST(RyCursorTest, NestedCursorsRestoreTheOuterOne) {
  // The last check proves the cursor was restored only if no override is active when the test
  // begins, so the starting cursor is asserted rather than assumed.
  ASSERT_EQ(platform::AppCursor(), platform::kCursorDefault);
  {
    RyCursor busy(platform::kCursorHourGlass);
    EXPECT_EQ(platform::AppCursor(), platform::kCursorHourGlass);
    {
      RyCursor inner(platform::kCursorArrow);
      EXPECT_EQ(platform::AppCursor(), platform::kCursorArrow);
    }
    EXPECT_EQ(platform::AppCursor(), platform::kCursorHourGlass);
    {
      // An override equal to the cursor already shown must still give that same cursor back when
      // it ends.
      RyCursor same(platform::kCursorHourGlass);
      EXPECT_EQ(platform::AppCursor(), platform::kCursorHourGlass);
    }
    EXPECT_EQ(platform::AppCursor(), platform::kCursorHourGlass);
  }
  EXPECT_EQ(platform::AppCursor(), platform::kCursorDefault);
}

}  // namespace
}  // namespace app
