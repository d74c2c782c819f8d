// System error numbers as the platform layer reports them: the Windows
// numbering on every platform (the posix layer maps errno onto it), so the
// logic above the platform tests one set of codes.
#ifndef PLATFORM_SYS_ERROR_H_
#define PLATFORM_SYS_ERROR_H_

#include <cstdint>

namespace platform {

using SysError = uint32_t;

constexpr SysError kErrorSuccess = 0;
constexpr SysError kErrorFileNotFound = 2;
constexpr SysError kErrorPathNotFound = 3;
constexpr SysError kErrorTooManyOpenFiles = 4;
constexpr SysError kErrorAccessDenied = 5;
constexpr SysError kErrorInvalidHandle = 6;
constexpr SysError kErrorNotEnoughMemory = 8;
constexpr SysError kErrorWriteProtect = 19;
constexpr SysError kErrorSharingViolation = 32;
constexpr SysError kErrorHandleEof = 38;
constexpr SysError kErrorHandleDiskFull = 39;
constexpr SysError kErrorNotSupported = 50;
constexpr SysError kErrorFileExists = 80;
constexpr SysError kErrorInvalidParameter = 87;
constexpr SysError kErrorDiskFull = 112;
constexpr SysError kErrorNegativeSeek = 131;
constexpr SysError kErrorDirNotEmpty = 145;
constexpr SysError kErrorAlreadyExists = 183;
constexpr SysError kErrorFilenameTooLong = 206;
constexpr SysError kErrorFileTooLarge = 223;
constexpr SysError kErrorMoreData = 234;
constexpr SysError kErrorTimeout = 258;
constexpr SysError kErrorKeyDeleted = 1018;
constexpr SysError kErrorNoUnicodeTranslation = 1113;
constexpr SysError kErrorGenFailure = 31;

}  // namespace platform

#endif  // PLATFORM_SYS_ERROR_H_
