// The operating-system check: Windows 2000, XP and Server 2003 pass; NT 4.0,
// the 9x family, every newer system and a failed query are refused.
#include "app/os_check.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(IsSupportedSystem, Cases) {
  using platform::OsVersion;
  const struct {
    const char* name;
    OsVersion version;
    bool supported;
  } cases[] = {
      {"Windows 2000", {true, platform::kPlatformNt, 5, 0, 2195}, true},
      {"Windows XP", {true, platform::kPlatformNt, 5, 1, 2600}, true},
      {"Server 2003", {true, platform::kPlatformNt, 5, 2, 3790}, true},
      {"NT 4.0", {true, platform::kPlatformNt, 4, 0, 1381}, false},
      {"Vista", {true, platform::kPlatformNt, 6, 0, 6002}, false},
      {"Windows 7", {true, platform::kPlatformNt, 6, 1, 7601}, false},
      {"Windows 10", {true, platform::kPlatformNt, 10, 0, 19045}, false},
      {"Windows 98", {true, platform::kPlatformWin9x, 4, 10, 2222}, false},
      {"9x claiming 5", {true, platform::kPlatformWin9x, 5, 0, 0}, false},
      {"Win32s", {true, platform::kPlatformWin32s, 5, 0, 0}, false},
      {"no answer", {false, platform::kPlatformNt, 5, 1, 2600}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSupportedSystem(c.version), c.supported) << c.name;
}

}  // namespace
}  // namespace app
