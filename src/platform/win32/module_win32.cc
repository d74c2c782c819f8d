// Modules and their resources on Windows: the program's own module handle,
// libraries loaded by path, and custom resources copied out through
// FindResourceA, SizeofResource, LoadResource and LockResource.
#include "platform/module.h"
#include "platform/win32/windows_api.h"

namespace platform {

ModuleHandle ProgramModule() { return GetModuleHandleA(nullptr); }

ModuleHandle LoadLibraryModule(const std::string& path) { return LoadLibraryA(path.c_str()); }

void FreeLibraryModule(ModuleHandle module) {
  if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
}

bool LoadResourceBytes(ModuleHandle module, const std::string& type, const std::string& name,
                       std::string* bytes) {
  HMODULE instance = static_cast<HMODULE>(module);
  HRSRC found = FindResourceA(instance, name.c_str(), type.c_str());
  if (found == nullptr) return false;
  DWORD size = SizeofResource(instance, found);
  if (size == 0) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  if (loaded == nullptr) return false;
  const void* data = LockResource(loaded);
  if (data != nullptr) bytes->assign(static_cast<const char*>(data), size);
  FreeResource(loaded);
  return data != nullptr;
}

}  // namespace platform
