// Where the system has no registry, the default registry is an in-memory
// one, empty at start, that lives as long as the process.
#include "platform/memory_registry.h"

namespace platform {

Registry* Registry::Default() {
  static MemoryRegistry* registry = new MemoryRegistry;
  return registry;
}

}  // namespace platform
