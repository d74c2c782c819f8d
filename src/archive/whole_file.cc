// ReadWholeFile: size, limit, one read.
#include "archive/whole_file.h"

namespace archive {

WholeFileError ReadWholeFile(TRFile* file, const std::string& path, uint32_t max_size,
                             std::vector<uint8_t>* bytes) {
  bytes->clear();
  uint32_t size = 0;
  // GetSize runs only when the open succeeded; either failure gives kCannotOpen.
  if (!file->OpenReadOnly(path) || !file->GetSize(&size)) return WholeFileError::kCannotOpen;
  if (size > max_size) return WholeFileError::kTooLarge;
  bytes->resize(size);
  uint32_t read = 0;
  // A short read means the file shrank after its size was taken; the partial bytes are dropped.
  if (!file->Read(bytes->data(), size, &read) || read != size) {
    bytes->clear();
    return WholeFileError::kChanged;
  }
  return WholeFileError::kNone;
}

}  // namespace archive
