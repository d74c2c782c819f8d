// In-memory registry: a tree of nodes below one local-machine root, open
// keys as numbered handles that keep their node alive. A deleted key is
// unlinked from the tree and marked, so handles still open on it fail with
// kErrorKeyDeleted as the real registry's do.
#include "platform/memory_registry.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

// Folds only the ASCII letters A to Z, so bytes outside that range, including those of multi-byte
// characters, compare exactly.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// The "\"-separated parts of a key path; empty parts (a trailing "\") are
// skipped.
std::vector<std::string> SplitPath(const std::string& path) {
  // Both leading and doubled separators give empty parts that are dropped. For example,
  // "\Software\\Tr\" yields {"Software", "Tr"}, and an empty path yields no parts at all.
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

// Children are held by shared_ptr, so a handle in handles_ keeps its node alive after DeleteKey
// unlinks it. Both maps order names with NameLess, so "Run" and "RUN" name the same entry.
struct MemoryRegistry::Node {
  struct Value {
    uint32_t type;
    std::vector<uint8_t> data;
  };
  bool deleted = false;
  std::map<std::string, std::shared_ptr<Node>, NameLess> children;
  std::map<std::string, Value, NameLess> values;
};

// Compares folded bytes as unsigned values, and when one name is a prefix of the other, the
// shorter sorts first. For example, "abc" < "ABD" because 'c' < 'd', and "Ab" < "abc" because
// their first two letters match and 2 < 3.
bool MemoryRegistry::NameLess::operator()(const std::string& a, const std::string& b) const {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    char ca = FoldCase(a[i]);
    char cb = FoldCase(b[i]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
  }
  return a.size() < b.size();
}

MemoryRegistry::MemoryRegistry() : root_(std::make_shared<Node>()) {}

MemoryRegistry::~MemoryRegistry() = default;

// kLocalMachine resolves to the root without any entry in handles_. CloseKey on it therefore finds
// nothing to erase and returns kErrorInvalidHandle.
std::shared_ptr<MemoryRegistry::Node> MemoryRegistry::Resolve(RegistryKey key) const {
  if (key == kLocalMachine) return root_;
  auto it = handles_.find(key);
  return it == handles_.end() ? nullptr : it->second;
}

SysError MemoryRegistry::Live(RegistryKey key, std::shared_ptr<Node>* node) const {
  *node = Resolve(key);
  if (*node == nullptr) return kErrorInvalidHandle;
  return (*node)->deleted ? kErrorKeyDeleted : kErrorSuccess;
}

// Without `create`, the walk stops at the first missing part with kErrorFileNotFound and leaves
// *node untouched. With no parts at all, the result is the parent's own node, so opening "" gives
// a fresh handle on the parent.
SysError MemoryRegistry::Walk(RegistryKey parent, const std::vector<std::string>& parts,
                              bool create, std::shared_ptr<Node>* node) {
  std::shared_ptr<Node> at;
  SysError error = Live(parent, &at);
  if (error != kErrorSuccess) return error;
  for (const std::string& part : parts) {
    auto it = at->children.find(part);
    if (it == at->children.end()) {
      if (!create) return kErrorFileNotFound;
      it = at->children.emplace(part, std::make_shared<Node>()).first;
    }
    at = it->second;
  }
  *node = at;
  return kErrorSuccess;
}

// Handles run 0x1000, 0x1004, 0x1008 and so on, and are never reused, so a closed handle stays
// unknown. Opening the same key twice gives two distinct handles.
RegistryKey MemoryRegistry::NewHandle(std::shared_ptr<Node> node) {
  RegistryKey handle = next_handle_;
  next_handle_ += 4;
  handles_[handle] = std::move(node);
  return handle;
}

SysError MemoryRegistry::OpenKey(RegistryKey parent, const std::string& sub_key, RegistryKey* key) {
  std::shared_ptr<Node> node;
  SysError error = Walk(parent, SplitPath(sub_key), false, &node);
  if (error == kErrorSuccess) *key = NewHandle(std::move(node));
  return error;
}

SysError MemoryRegistry::OpenKeyToRead(RegistryKey parent, const std::string& sub_key,
                                       RegistryKey* key) {
  return MemoryRegistry::OpenKey(parent, sub_key, key);
}

SysError MemoryRegistry::CreateKey(RegistryKey parent, const std::string& sub_key,
                                   RegistryKey* key) {
  std::shared_ptr<Node> node;
  SysError error = Walk(parent, SplitPath(sub_key), true, &node);
  if (error == kErrorSuccess) *key = NewHandle(std::move(node));
  return error;
}

// *size carries the buffer room in and the stored size out. With null `data` it is only a size
// query. For example, a stored size of 10 against a room of 4 sets *type and *size = 10, returns
// kErrorMoreData and copies nothing.
SysError MemoryRegistry::QueryValue(RegistryKey key, const std::string& name, uint32_t* type,
                                    void* data, uint32_t* size) {
  std::shared_ptr<Node> node;
  SysError error = Live(key, &node);
  if (error != kErrorSuccess) return error;
  auto it = node->values.find(name);
  if (it == node->values.end()) return kErrorFileNotFound;
  const Node::Value& value = it->second;
  uint32_t stored = static_cast<uint32_t>(value.data.size());
  uint32_t room = *size;
  *type = value.type;
  *size = stored;
  if (data == nullptr) return kErrorSuccess;
  if (stored > room) return kErrorMoreData;
  if (stored > 0) std::memcpy(data, value.data.data(), stored);
  return kErrorSuccess;
}

SysError MemoryRegistry::SetValue(RegistryKey key, const std::string& name, uint32_t type,
                                  const void* data, uint32_t size) {
  std::shared_ptr<Node> node;
  SysError error = Live(key, &node);
  if (error != kErrorSuccess) return error;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // operator[] adds the value when the name is new, and otherwise replaces both its type and its
  // bytes.
  Node::Value& value = node->values[name];
  value.type = type;
  value.data.assign(bytes, bytes + size);
  return kErrorSuccess;
}

SysError MemoryRegistry::DeleteValue(RegistryKey key, const std::string& name) {
  std::shared_ptr<Node> node;
  SysError error = Live(key, &node);
  if (error != kErrorSuccess) return error;
  // map::erase returns the number of entries removed, so 0 means there was no such value.
  return node->values.erase(name) == 0 ? kErrorFileNotFound : kErrorSuccess;
}

SysError MemoryRegistry::QuerySubKeyCount(RegistryKey key, uint32_t* count) {
  std::shared_ptr<Node> node;
  SysError error = Live(key, &node);
  if (error == kErrorSuccess) *count = static_cast<uint32_t>(node->children.size());
  return error;
}

SysError MemoryRegistry::QueryValueCount(RegistryKey key, uint32_t* count) {
  std::shared_ptr<Node> node;
  SysError error = Live(key, &node);
  if (error == kErrorSuccess) *count = static_cast<uint32_t>(node->values.size());
  return error;
}

SysError MemoryRegistry::DeleteKey(RegistryKey parent, const std::string& sub_key) {
  std::vector<std::string> parts = SplitPath(sub_key);
  // An empty or all-separator path would name the parent itself, which is refused rather than
  // deleted.
  if (parts.empty()) return kErrorInvalidParameter;
  std::string leaf = parts.back();
  parts.pop_back();
  std::shared_ptr<Node> at;
  SysError error = Walk(parent, parts, false, &at);
  if (error != kErrorSuccess) return error;
  auto it = at->children.find(leaf);
  if (it == at->children.end()) return kErrorFileNotFound;
  // Only keys without sub-keys may be deleted, and values do not count against this.
  if (!it->second->children.empty()) return kErrorAccessDenied;
  // Marking before unlinking means any handle still open on this node gets kErrorKeyDeleted from
  // Live, while the node itself lives on until the last such handle closes.
  it->second->deleted = true;
  at->children.erase(it);
  return kErrorSuccess;
}

SysError MemoryRegistry::CloseKey(RegistryKey key) {
  // Dropping the entry releases this handle's share of the node. A deleted node is freed once no
  // handle holds it.
  if (handles_.erase(key) == 0) return kErrorInvalidHandle;
  return kErrorSuccess;
}

}  // namespace platform
