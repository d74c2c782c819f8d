// The operating-system check of the setup program: it runs on the Windows NT
// 5.x family (Windows 2000, XP and Server 2003) only.
#ifndef APP_OS_CHECK_H_
#define APP_OS_CHECK_H_

#include "platform/system.h"

namespace app {

// True when the system answered, is of the NT family and has major version
// 5; the minor version is not looked at.
bool IsSupportedSystem(const platform::OsVersion& version);

}  // namespace app

#endif  // APP_OS_CHECK_H_
