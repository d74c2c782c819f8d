// The registry interface on Windows: the Reg*A functions, keys opened with
// full access, or with read access for reading only. Their results are
// Windows system error numbers already.
#include "platform/registry.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

HKEY ToHandle(RegistryKey key) {
  // kLocalMachine maps to HKEY_LOCAL_MACHINE. Any other value is taken to be an HKEY that
  // FromHandle turned into a RegistryKey, and is cast back.
  return key == kLocalMachine ? HKEY_LOCAL_MACHINE : reinterpret_cast<HKEY>(key);
}

RegistryKey FromHandle(HKEY key) { return reinterpret_cast<RegistryKey>(key); }

class Win32Registry : public Registry {
 public:
  SysError OpenKey(RegistryKey parent, const std::string& sub_key, RegistryKey* key) override {
    // Full access can fail with ERROR_ACCESS_DENIED where read access would succeed, so readers
    // use OpenKeyToRead.
    return Open(parent, sub_key, KEY_ALL_ACCESS, key);
  }

  SysError OpenKeyToRead(RegistryKey parent, const std::string& sub_key,
                         RegistryKey* key) override {
    return Open(parent, sub_key, KEY_READ, key);
  }

  SysError CreateKey(RegistryKey parent, const std::string& sub_key, RegistryKey* key) override {
    HKEY created = nullptr;
    DWORD disposition = 0;
    // Opens the key when it exists and creates it otherwise, with full access.
    // REG_OPTION_NON_VOLATILE keeps it across restarts. `key` is written only on success.
    LONG result =
        RegCreateKeyExA(ToHandle(parent), sub_key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &created, &disposition);
    if (result == ERROR_SUCCESS) *key = FromHandle(created);
    return static_cast<SysError>(result);
  }

  SysError QueryValue(RegistryKey key, const std::string& name, uint32_t* type, void* data,
                      uint32_t* size) override {
    DWORD stored_type = REG_NONE;
    // On entry *size is the capacity of `data` in bytes. On return it holds the bytes stored, or,
    // with ERROR_MORE_DATA, the bytes needed. The type and size are written back whatever the
    // result.
    DWORD stored_size = *size;
    LONG result = RegQueryValueExA(ToHandle(key), name.c_str(), nullptr, &stored_type,
                                   static_cast<BYTE*>(data), &stored_size);
    *type = stored_type;
    *size = stored_size;
    return static_cast<SysError>(result);
  }

  SysError SetValue(RegistryKey key, const std::string& name, uint32_t type, const void* data,
                    uint32_t size) override {
    return static_cast<SysError>(
        RegSetValueExA(ToHandle(key), name.c_str(), 0, type, static_cast<const BYTE*>(data), size));
  }

  SysError DeleteValue(RegistryKey key, const std::string& name) override {
    return static_cast<SysError>(RegDeleteValueA(ToHandle(key), name.c_str()));
  }

  SysError QuerySubKeyCount(RegistryKey key, uint32_t* count) override {
    DWORD sub_keys = 0;
    // Counts only the key's direct subkeys.
    LONG result = RegQueryInfoKeyA(ToHandle(key), nullptr, nullptr, nullptr, &sub_keys, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) *count = sub_keys;
    return static_cast<SysError>(result);
  }

  SysError QueryValueCount(RegistryKey key, uint32_t* count) override {
    DWORD values = 0;
    LONG result = RegQueryInfoKeyA(ToHandle(key), nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, &values, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) *count = values;
    return static_cast<SysError>(result);
  }

  SysError DeleteKey(RegistryKey parent, const std::string& sub_key) override {
    // RegDeleteKeyA does not delete a key that still has subkeys.
    return static_cast<SysError>(RegDeleteKeyA(ToHandle(parent), sub_key.c_str()));
  }

  SysError CloseKey(RegistryKey key) override {
    return static_cast<SysError>(RegCloseKey(ToHandle(key)));
  }

 private:
  static SysError Open(RegistryKey parent, const std::string& sub_key, REGSAM access,
                       RegistryKey* key) {
    HKEY opened = nullptr;
    LONG result = RegOpenKeyExA(ToHandle(parent), sub_key.c_str(), 0, access, &opened);
    if (result == ERROR_SUCCESS) *key = FromHandle(opened);
    return static_cast<SysError>(result);
  }
};

}  // namespace

Registry* Registry::Default() {
  static Win32Registry* registry = new Win32Registry;
  return registry;
}

}  // namespace platform
