// The system registry, the part of it the setup program uses: keys below
// the local-machine root, opened with full access to change them or with
// read access only to read them, and their values.
//
// Keys are handles as the system gives them out; kLocalMachine is the
// predefined root, which is never closed. platform/win32 calls the real
// registry; MemoryRegistry (memory_registry.h) keeps keys in memory and is
// what Registry::Default() gives on platforms without a registry, so the
// installation engine runs and is tested everywhere. Every call returns 0 or
// a Windows system error number, as the real registry does.
#ifndef PLATFORM_REGISTRY_H_
#define PLATFORM_REGISTRY_H_

#include <cstdint>
#include <string>

#include "platform/sys_error.h"

namespace platform {

using RegistryKey = uintptr_t;

// The predefined root key HKEY_LOCAL_MACHINE.
constexpr RegistryKey kLocalMachine = 0x80000002u;

// Value types.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;  // a text holding "%NAME%" variables
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

class Registry {
 public:
  virtual ~Registry() = default;

  // The machine's registry (an in-memory one where the system has none).
  // Owned by the platform layer, never deleted.
  static Registry* Default();

  // Opens the existing key `sub_key` ("\"-separated path) below `parent`
  // with full access. A missing key fails with kErrorFileNotFound.
  virtual SysError OpenKey(RegistryKey parent, const std::string& sub_key, RegistryKey* key) = 0;
  // Opens the existing key `sub_key` below `parent` for reading its values
  // only, which every user may do where full access is reserved to
  // administrators.
  virtual SysError OpenKeyToRead(RegistryKey parent, const std::string& sub_key,
                                 RegistryKey* key) = 0;
  // Opens `sub_key` below `parent` with full access, creating it and any
  // missing keys on the way.
  virtual SysError CreateKey(RegistryKey parent, const std::string& sub_key, RegistryKey* key) = 0;
  // Reads value `name` of `key` ("" is the key's default value). `*type`
  // receives the stored type. On entry `*size` is the room in `data` in
  // bytes; on return it is the stored size. When the value does not fit,
  // the call fails with kErrorMoreData and `data` is unspecified. A null
  // `data` asks only for type and size.
  virtual SysError QueryValue(RegistryKey key, const std::string& name, uint32_t* type, void* data,
                              uint32_t* size) = 0;
  // Stores value `name` of `key`: `size` bytes of `data` with type `type`.
  virtual SysError SetValue(RegistryKey key, const std::string& name, uint32_t type,
                            const void* data, uint32_t size) = 0;
  // Removes value `name` of `key`; a missing value fails with
  // kErrorFileNotFound.
  virtual SysError DeleteValue(RegistryKey key, const std::string& name) = 0;
  // The number of sub-keys directly below `key`.
  virtual SysError QuerySubKeyCount(RegistryKey key, uint32_t* count) = 0;
  // The number of values of `key` (its default value counts once set).
  virtual SysError QueryValueCount(RegistryKey key, uint32_t* count) = 0;
  // Deletes `sub_key` below `parent` with its values. A key that still has
  // sub-keys is not deleted (kErrorAccessDenied).
  virtual SysError DeleteKey(RegistryKey parent, const std::string& sub_key) = 0;
  // Closes a key that OpenKey or CreateKey gave.
  virtual SysError CloseKey(RegistryKey key) = 0;
};

}  // namespace platform

#endif  // PLATFORM_REGISTRY_H_
