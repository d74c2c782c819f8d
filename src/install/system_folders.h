// Small routines of the installation engine around the registry: reading
// one value, finding the program-files folder the install folder is built
// on, and the case-blind name hash of the customisation tags.
#ifndef INSTALL_SYSTEM_FOLDERS_H_
#define INSTALL_SYSTEM_FOLDERS_H_

#include <cstdint>

#include "platform/env.h"
#include "platform/registry.h"

namespace install {

// The root key that ProgramFilesFolder is given: HKEY_LOCAL_MACHINE.
constexpr platform::RegistryKey MachineRoot = platform::kLocalMachine;

// Reads value `value_name` of key `sub_key` below `root` into `buffer`.
// On entry `*size` is the room in `buffer` and `*type` the value type the
// caller expects (a text, kRegSz, also accepts kRegExpandSz); on return both
// hold what the registry reported. Returns true only when the key opened
// (for reading, which needs no administrator rights), the value was read
// and fits, its type is the expected one, and the key closed again.
bool ReadRegistryValue(platform::Registry* registry, platform::RegistryKey root,
                       const char* sub_key, const char* value_name, void* buffer, uint32_t* size,
                       uint32_t* type);

// The program-files folder ("ProgramFilesDir" below
// "SOFTWARE\Microsoft\Windows\CurrentVersion"), without a trailing
// separator, or null when it cannot be read, is not a text, or needs more
// than 255 bytes. A value with "%NAME%" variables (kRegExpandSz) is
// expanded through `env`. The text lives in one program-wide 256-byte
// buffer that the next call overwrites: callers copy it at once.
const char* ProgramFilesFolder(platform::Registry* registry, platform::RegistryKey root,
                               platform::Env* env = platform::Env::Default());

// The ELF hash of the zero-terminated `name` with the ASCII capitals folded
// to lower case; bytes from 128 up count as they are. "" hashes to 0.
uint32_t HashName(const char* name);

}  // namespace install

#endif  // INSTALL_SYSTEM_FOLDERS_H_
