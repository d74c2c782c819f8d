// A container file seen from outside, for tests: the file's bytes decoded
// with the on-disk structures (plain header only), its record table
// unscrambled, and a way to change fields and write the file back, to build
// damaged and hostile containers.
#ifndef ARCHIVE_CONTAINER_IMAGE_H_
#define ARCHIVE_CONTAINER_IMAGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "archive/dex_format.h"
#include "support/temp_folder.h"

namespace archive {

struct ContainerImage {
  // Decodes the container starting at `start` in the file `path`.
  ContainerImage(test_support::TempFolder* folder, const std::string& path, uint32_t start = 0);

  // The entry of record `id`; Id 0 when there is none.
  DexTableEntry EntryOf(int32_t id) const;
  // The stored bytes of `entry` as they are in the file.
  std::vector<uint8_t> StoredBytes(const DexTableEntry& entry) const;
  // Writes header (with its checksum recomputed unless `keep_checksum`) and
  // table (where it was read from) back into `bytes` and the file.
  void Save(bool keep_checksum = false);

  test_support::TempFolder* folder;
  std::string path;
  uint32_t start;
  int32_t table_offset = 0;    // where the table was read from
  std::vector<uint8_t> bytes;  // the whole file
  DexHeader header;
  std::vector<DexTableEntry> entries;
};

}  // namespace archive

#endif  // ARCHIVE_CONTAINER_IMAGE_H_
