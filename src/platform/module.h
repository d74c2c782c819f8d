// Program modules and the resources they carry: the door through which the
// wizard reads its pictures and documents and finds its dialog template.
// Implemented for Windows only (win32/module_win32.cc); native builds have no
// resources.
#ifndef PLATFORM_MODULE_H_
#define PLATFORM_MODULE_H_

#include <string>

namespace platform {

// A loaded module (an executable or a library); null stands for none.
using ModuleHandle = void*;

// The module of the running program's own executable.
ModuleHandle ProgramModule();

// Loads the library at `path`; null when it cannot be loaded. The caller
// frees it with FreeLibraryModule.
ModuleHandle LoadLibraryModule(const std::string& path);
void FreeLibraryModule(ModuleHandle module);

// Copies the bytes of the resource `name` of the custom type `type` (for
// example "JPG") out of `module` into `*bytes`. Returns false, leaving
// `*bytes` unchanged, when the module has no such resource, when it is empty
// or when it cannot be loaded.
bool LoadResourceBytes(ModuleHandle module, const std::string& type, const std::string& name,
                       std::string* bytes);

}  // namespace platform

#endif  // PLATFORM_MODULE_H_
