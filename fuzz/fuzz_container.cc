// Arbitrary bytes as a container file: opened (found through its trailer or
// at the start), every record read, then a record written, one replaced and
// one deleted, and every record read again. Nothing may crash, hang, read or
// write out of bounds, or allocate more than the input justifies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "archive/dex.h"
#include "platform/env.h"

namespace {

// Records above this are not read: the caller chooses its buffer, and a
// hostile table may claim any length for a compressed record.
constexpr uint32_t kMaxRead = 1u << 22;

void DeleteScratch();

// One scratch file per process, deleted when the fuzzer exits (the path is
// never destroyed, so it outlives the exit handlers).
const std::string& ScratchPath() {
  static const std::string* path = [] {
    platform::Env* env = platform::Env::Default();
    std::atexit(DeleteScratch);
    return new std::string(env->TempPath() + "fuzz_container_" + std::to_string(env->Now()) + "_" +
                           std::to_string(env->Random()) + ".dex");
  }();
  return *path;
}

void DeleteScratch() { platform::Env::Default()->DeleteFile(ScratchPath()); }

bool WriteScratch(const uint8_t* data, size_t size) {
  std::unique_ptr<platform::FileHandle> file;
  platform::Env* env = platform::Env::Default();
  if (env->OpenFile(ScratchPath(), platform::OpenMode::kCreateAlways, &file) != 0) return false;
  uint32_t written = 0;
  bool ok = file->Write(data, static_cast<uint32_t>(size), &written) == 0 && written == size;
  return file->Close() == 0 && ok;
}

void ReadEveryRecord(archive::TRDex* dex) {
  for (int32_t id : dex->RecordIds()) {
    uint32_t size = dex->RecordSize(id);
    if (size > kMaxRead) continue;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    dex->ReadRecord(id, buffer.get(), &size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20) || !WriteScratch(data, size)) return 0;
  try {
    archive::TRDex dex(ScratchPath());
    if (!dex.BeginRead()) return 0;
    ReadEveryRecord(&dex);
    std::vector<int32_t> ids = dex.RecordIds();
    std::vector<uint8_t> record(100, 0x5A);
    dex.WriteRecord(1000, record.data(), static_cast<uint32_t>(record.size()));
    if (!ids.empty()) {
      dex.WriteRecord(ids.front(), record.data(), 3);
      dex.DeleteRecord(ids.back());
    }
    ReadEveryRecord(&dex);
  } catch (const archive::TFileError&) {
    // A file error on a local scratch file means the machine is in trouble,
    // not the input; it is reported by the library, not a crash.
  }
  return 0;
}
