// ContainerImage: decoding and patching container files in tests.
#include "archive/container_image.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "archive/cypher.h"

namespace archive {

// Member initializers run in declaration order, so `folder` and `path` are set before `bytes`
// reads the file through them.
ContainerImage::ContainerImage(test_support::TempFolder* folder_in, const std::string& path_in,
                               uint32_t start_in)
    : folder(folder_in), path(path_in), start(start_in), bytes(folder->ReadFile(path)) {
  // A file too short for a header records a test failure and leaves the header default and
  // `entries` empty.
  if (bytes.size() < start + DexHeader::kSize) {
    ADD_FAILURE() << "no header in " << path;
    return;
  }
  header = DexHeader::Decode(bytes.data() + start);
  const DexTableEntry& table = header.TableEntry;
  table_offset = table.Offset;
  std::vector<uint8_t> plain(bytes.begin() + start + table.Offset,
                             bytes.begin() + start + table.Offset + table.StoredLength);
  if (table.Flags & STORE_SCRAMBLE) {
    // The cypher is its own inverse, so the same Apply call with the header key unscrambles the
    // table.
    TRCypher().Apply(plain.data(), static_cast<uint32_t>(plain.size()), header.Key);
  }
  // Trailing bytes too few for a whole entry are dropped.
  for (size_t i = 0; i + DexTableEntry::kSize <= plain.size(); i += DexTableEntry::kSize) {
    entries.push_back(DexTableEntry::Decode(plain.data() + i));
  }
}

DexTableEntry ContainerImage::EntryOf(int32_t id) const {
  for (const DexTableEntry& entry : entries) {
    if (entry.Id == id) return entry;
    // The search ends at the first unused record, so entries after it never match.
    if (entry.Id == RECORD_UNUSED) break;
  }
  return DexTableEntry();
}

std::vector<uint8_t> ContainerImage::StoredBytes(const DexTableEntry& entry) const {
  auto first = bytes.begin() + start + entry.Offset;
  return std::vector<uint8_t>(first, first + entry.StoredLength);
}

void ContainerImage::Save(bool keep_checksum) {
  // The checksum is recomputed before encoding, so a changed field still passes the check unless
  // `keep_checksum` is set.
  if (!keep_checksum) header.HeaderChecksum = header.ComputeChecksum();
  header.Encode(bytes.data() + start);
  std::vector<uint8_t> plain(entries.size() * DexTableEntry::kSize);
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].Encode(plain.data() + i * DexTableEntry::kSize);
  }
  if (header.TableEntry.Flags & STORE_SCRAMBLE) {
    TRCypher().Apply(plain.data(), static_cast<uint32_t>(plain.size()), header.Key);
  }
  // The table goes back to the offset it was read from, even if `header.TableEntry.Offset` has
  // since been changed.
  std::copy(plain.begin(), plain.end(), bytes.begin() + start + table_offset);
  // The file is replaced through the Env, so the folder's bookkeeping holds.
  std::string name = path.substr(path.find_last_of('\\') + 1);
  // The file name is taken after the last backslash, and the file is written through the folder.
  folder->WriteFile(name, bytes);
}

}  // namespace archive
