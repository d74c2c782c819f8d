// Registry reads of the installation engine and the name hash; see
// system_folders.h.
#include "install/system_folders.h"

#include <cstring>
#include <string>

#include "install/install_names.h"

namespace install {
namespace {

constexpr char kProgramFilesValue[] = "ProgramFilesDir";

// The program-wide buffer ProgramFilesFolder fills; its last byte stays 0.
constexpr uint32_t kProgramFilesBufferSize = 256;
char program_files_buffer[kProgramFilesBufferSize];

}  // namespace

bool ReadRegistryValue(platform::Registry* registry, platform::RegistryKey root,
                       const char* sub_key, const char* value_name, void* buffer, uint32_t* size,
                       uint32_t* type) {
  platform::RegistryKey key = 0;
  if (registry->OpenKeyToRead(root, sub_key, &key) != platform::kErrorSuccess) return false;
  uint32_t expected_type = *type;
  bool read = registry->QueryValue(key, value_name, type, buffer, size) == platform::kErrorSuccess;
  bool closed = registry->CloseKey(key) == platform::kErrorSuccess;
  bool type_matches = *type == expected_type ||
                      (expected_type == platform::kRegSz && *type == platform::kRegExpandSz);
  return read && closed && type_matches;
}

const char* ProgramFilesFolder(platform::Registry* registry, platform::RegistryKey root,
                               platform::Env* env) {
  uint32_t size = kProgramFilesBufferSize - 1;
  uint32_t type = platform::kRegSz;
  bool read = ReadRegistryValue(registry, root, kCurrentVersionKey, kProgramFilesValue,
                                program_files_buffer, &size, &type);
  program_files_buffer[kProgramFilesBufferSize - 1] = '\0';
  if (!read) return nullptr;
  // A value stored without its terminating zero ends where its size says,
  // not at whatever an earlier call left further on in the buffer.
  program_files_buffer[size] = '\0';
  if (type == platform::kRegExpandSz) {
    std::string expanded;
    if (!env->ExpandVariables(program_files_buffer, &expanded) ||
        expanded.size() >= kProgramFilesBufferSize) {
      return nullptr;
    }
    std::memcpy(program_files_buffer, expanded.c_str(), expanded.size() + 1);
  }
  return program_files_buffer;
}

uint32_t HashName(const char* name) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    uint32_t c = *p;
    if (c >= 'A' && c <= 'Z') c |= 0x20;
    h = (h << 4) + c;
    uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

}  // namespace install
