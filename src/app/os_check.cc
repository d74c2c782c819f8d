// The operating-system check; see os_check.h.
#include "app/os_check.h"

namespace app {

bool IsSupportedSystem(const platform::OsVersion& version) {
  return version.known && version.platform_id == platform::kPlatformNt && version.major == 5;
}

}  // namespace app
