// <windows.h> for the win32 platform layer, with the macros removed that
// would rename the platform interface's own operations (DeleteFile,
// CreateDirectory and the rest map to their "A" variants). Code here calls
// the "A" functions by their full names.
#ifndef PLATFORM_WIN32_WINDOWS_API_H_
#define PLATFORM_WIN32_WINDOWS_API_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef GetFileAttributes
#undef MoveFile
#undef RemoveDirectory
#undef SetFileAttributes

#endif  // PLATFORM_WIN32_WINDOWS_API_H_
