// A registry kept in memory: keys, sub-keys and typed values with the real
// registry's rules (names compared without regard to letter case, keys
// deleted only when they have no sub-keys, kErrorMoreData when a value does
// not fit). It stands in for the system registry where there is none and
// lets tests start from a registry they lay out themselves.
#ifndef PLATFORM_MEMORY_REGISTRY_H_
#define PLATFORM_MEMORY_REGISTRY_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace platform {

class MemoryRegistry : public Registry {
 public:
  MemoryRegistry();
  ~MemoryRegistry() override;

  SysError OpenKey(RegistryKey parent, const std::string& sub_key, RegistryKey* key) override;
  // Keys in memory have no access rights: the same as OpenKey.
  SysError OpenKeyToRead(RegistryKey parent, const std::string& sub_key, RegistryKey* key) override;
  SysError CreateKey(RegistryKey parent, const std::string& sub_key, RegistryKey* key) override;
  SysError QueryValue(RegistryKey key, const std::string& name, uint32_t* type, void* data,
                      uint32_t* size) override;
  SysError SetValue(RegistryKey key, const std::string& name, uint32_t type, const void* data,
                    uint32_t size) override;
  SysError DeleteValue(RegistryKey key, const std::string& name) override;
  SysError QuerySubKeyCount(RegistryKey key, uint32_t* count) override;
  SysError QueryValueCount(RegistryKey key, uint32_t* count) override;
  SysError DeleteKey(RegistryKey parent, const std::string& sub_key) override;
  SysError CloseKey(RegistryKey key) override;

  // The number of keys open at the moment; tests use it to find leaks.
  size_t OpenKeyCount() const { return handles_.size(); }

 private:
  struct Node;
  struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  // The node a handle (or the root) stands for; null for an unknown handle.
  std::shared_ptr<Node> Resolve(RegistryKey key) const;
  // The live node of an open key or the root, or the error the registry
  // gives for an unknown or deleted key.
  SysError Live(RegistryKey key, std::shared_ptr<Node>* node) const;
  // Walks the key path `parts` below `parent`, creating missing nodes when
  // `create`.
  SysError Walk(RegistryKey parent, const std::vector<std::string>& parts, bool create,
                std::shared_ptr<Node>* node);
  RegistryKey NewHandle(std::shared_ptr<Node> node);

  std::shared_ptr<Node> root_;
  std::map<RegistryKey, std::shared_ptr<Node>> handles_;
  RegistryKey next_handle_ = 0x1000;
};

}  // namespace platform

#endif  // PLATFORM_MEMORY_REGISTRY_H_
