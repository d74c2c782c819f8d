// TRDex, writing side: laying down a new container, writing, replacing and
// deleting records, handing out space (first fit among freed entries, else
// after the furthest entry, growing the table when it is full), flushing
// header, table and trailer after every change, and checking before a
// commit that the changed copy reads back.
//
// Every change goes to the changed copy (see dex.h). When an operation fails
// part way (false or a TFileError), the copy is dropped with every change
// since the file was opened for writing, and the next operation reads the
// untouched file again.
#include <algorithm>
#include <limits>

#include "archive/dex.h"
#include "archive/dex_codec.h"

namespace archive {
namespace {

// Runs `action` at scope exit unless dismissed.
template <typename Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(action) {}
  ~ScopeExit() {
    if (armed_) action_();
  }
  void Dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

constexpr uint32_t kTableGrowth = 256;
constexpr int64_t kMaxOffset = std::numeric_limits<int32_t>::max();

}  // namespace

bool TRDex::CreateContainer(uint32_t table_size, bool in_place) {
  if (table_size == 0) table_size = kDefaultTableSize;
  if (table_size % DexTableEntry::kSize != 0 || table_size > kMaxOffset) return false;
  // A new container in a signed program's file would break its signature.
  if (in_place) ProbeOnce();
  if (in_place && before_signature_) {
    status_ = DEX_SIGNED;
    return false;
  }
  // Changes made so far are kept; the new container is a change of its own.
  if (open_for_writing_ && !CloseFile()) return false;
  open_for_reading_ = false;
  file_.Close();
  if (in_place && !(IsPresent() && file_.OpenReadWrite(file_name_) &&
                    (file_.Attributes() & platform::kAttributeReadOnly) == 0)) {
    file_.Close();
    SetPresent(false);
    return false;
  }
  auto failed = [this] {
    DiscardChanges();
    SetPresent(false);
  };
  ScopeExit<decltype(failed)> guard(failed);
  new_file_ = !in_place;
  if (!BeginChange()) return false;
  open_for_writing_ = true;
  probed_ = true;  // the start offset is fixed from now on
  active_key_ = IsZeroKey(password_key_) ? default_key_ : password_key_;

  uint32_t now = static_cast<uint32_t>(env_->Now());
  header_ = DexHeader();
  header_.HeaderSize = DexHeader::kSize;
  header_.Kind = static_cast<uint32_t>(static_cast<int32_t>(kind_));
  header_.FormatWord = kDexFormatWord;
  header_.Magic = DEX_MAGIC;
  header_.RecordCount = 1;
  header_.Created = header_.Modified = now;
  header_.StoreFlags = store_flags_;
  header_.CipherVersion = cypher_.Version();
  header_.Key = active_key_;
  DexTableEntry& table = header_.TableEntry;
  table.Id = RECORD_TABLE;
  table.Offset = DexHeader::kSize;
  table.StoredLength = table.DataLength = static_cast<int32_t>(table_size);
  table.Flags = static_cast<int32_t>(store_flags_ & ~STORE_COMPRESS);
  table_.assign(table_size, 0);
  SetEntry(0, table);
  has_table_ = true;

  // The first flush finds the file ending at the start offset, so its trailer
  // lands inside the header; the second finds header and table written and
  // puts the trailer after them.
  if (!Flush() || !Flush()) return false;
  SetPresent(true);
  guard.Dismiss();
  return true;
}

bool TRDex::CreateNew() {
  if (IsPresent()) return false;
  bool created = CreateContainer(0, false);
  return CloseFile() && created;
}

bool TRDex::CreateAppended(uint32_t offset) {
  if (!IsPresent()) return false;
  start_ = offset;
  bool created = CreateContainer(0, true);
  return CloseFile() && created;
}

bool TRDex::OpenToWrite() {
  return open_for_writing_ || (IsPresent() ? BeginWrite() : CreateContainer(0, false));
}

bool TRDex::WriteRecord(int32_t id, const void* data, uint32_t length) {
  if (!IsRecordId(id) || !OpenToWrite()) return false;
  TRStoredRecord record;
  return packer_->Pack(static_cast<const uint8_t*>(data), length, header_.StoreFlags, active_key_,
                       &record) &&
         WriteStoredRecord(id, record);
}

bool TRDex::WriteStoredRecord(int32_t id, const TRStoredRecord& record) {
  if (!IsRecordId(id) || !OpenToWrite()) return false;
  const uint32_t stored_length = static_cast<uint32_t>(record.bytes.size());
  auto failed = [this] { DiscardChanges(); };
  ScopeExit<decltype(failed)> guard(failed);
  if (!BeginChange()) return false;
  int old_index = FindEntry(id);
  if (old_index >= 0 && !FreeEntry(old_index)) return false;
  int index = Allocate(stored_length);
  if (index < 0) return false;
  DexTableEntry entry = Entry(index);
  entry.Id = id;
  entry.StoredLength = static_cast<int32_t>(stored_length);
  entry.DataLength = static_cast<int32_t>(record.data_length);
  entry.Flags = static_cast<int32_t>(record.flags);
  entry.Checksum = static_cast<int32_t>(record.checksum);
  SetEntry(index, entry);
  ++header_.RecordCount;
  if (!Flush(record.bytes.data(), static_cast<uint32_t>(entry.Offset), stored_length)) {
    return false;
  }
  written_ids_.push_back(id);
  guard.Dismiss();
  return true;
}

bool TRDex::DeleteRecord(int32_t id) {
  if (!IsRecordId(id)) return false;
  if (!open_for_writing_ && !(IsPresent() && BeginWrite())) return false;
  int index = FindEntry(id);
  if (index < 0) return false;
  auto failed = [this] { DiscardChanges(); };
  ScopeExit<decltype(failed)> guard(failed);
  if (!BeginChange()) return false;
  if (!FreeEntry(index)) return false;
  guard.Dismiss();
  return true;
}

bool TRDex::RemoveRecord(int32_t id) {
  if (!BeginWrite()) return false;
  bool removed = DeleteRecord(id);
  return CloseFile() && removed;
}

bool TRDex::PutRecord(int32_t id, const void* data, uint32_t length, bool keep_open) {
  bool written = WriteRecord(id, data, length);
  if (!keep_open && !CloseFile()) return false;
  return written;
}

bool TRDex::FreeEntry(int index) {
  DexTableEntry entry = Entry(index);
  entry.Id = RECORD_FREE;
  SetEntry(index, entry);
  --header_.RecordCount;
  return Flush();
}

int TRDex::Allocate(uint32_t stored_length) {
  status_ = 0;
  if (!has_table_) {
    status_ = DEX_NO_TABLE;
    return -1;
  }
  for (int round = 0; round < 2; ++round) {
    // First fit among freed entries, reused in place.
    for (int i = 0; i < EntryCount(); ++i) {
      DexTableEntry entry = Entry(i);
      if (entry.Id == RECORD_UNUSED) break;
      if (entry.Id == RECORD_FREE && static_cast<uint32_t>(entry.StoredLength) >= stored_length) {
        entry.StoredLength = static_cast<int32_t>(stored_length);
        SetEntry(i, entry);
        return i;
      }
    }
    int index = PlaceAfterEntries(stored_length);
    if (index >= 0 || round == 1 || !GrowTable()) return index;
  }
  return -1;
}

int64_t TRDex::EndOfEntries() const {
  int64_t position = DexHeader::kSize;
  int64_t length = 0;
  for (int i = 0; i < EntryCount(); ++i) {
    DexTableEntry entry = Entry(i);
    if (entry.Id == RECORD_UNUSED) break;
    if (entry.Offset >= position) {
      position = entry.Offset;
      length = entry.StoredLength;
    }
  }
  return position + length;
}

int TRDex::PlaceAfterEntries(uint32_t stored_length) {
  for (int i = 0; i < EntryCount(); ++i) {
    DexTableEntry entry = Entry(i);
    if (entry.Id != RECORD_UNUSED) continue;
    // Positions are 32-bit signed in the table.
    int64_t offset = EndOfEntries();
    if (offset + stored_length > kMaxOffset - start_) return -1;
    entry.Offset = static_cast<int32_t>(offset);
    SetEntry(i, entry);
    // Entries after the first unused one were never checked when the table
    // was read; the next one is marked unused so that they stay out of view.
    if (i + 1 < EntryCount() && Entry(i + 1).Id != RECORD_UNUSED) {
      DexTableEntry next = Entry(i + 1);
      next.Id = RECORD_UNUSED;
      SetEntry(i + 1, next);
    }
    return i;
  }
  return -1;
}

bool TRDex::GrowTable() {
  int own = -1;
  for (int i = 0; i < EntryCount() && own < 0; ++i) {
    if (Entry(i).Id == RECORD_TABLE) own = i;
  }
  if (own < 0) return false;
  // The new table goes after the furthest entry (for tables this system
  // writes, that is the end of the old table's last entry).
  int64_t offset = EndOfEntries();
  uint32_t old_size = static_cast<uint32_t>(table_.size());
  uint32_t new_size = old_size + kTableGrowth;
  if (offset + new_size > kMaxOffset - start_) return false;
  DexTableEntry old_table = Entry(own);
  old_table.Id = RECORD_FREE;
  SetEntry(own, old_table);

  table_.resize(new_size, 0);
  DexTableEntry table;
  table.Id = RECORD_TABLE;
  table.Offset = static_cast<int32_t>(offset);
  table.StoredLength = table.DataLength = static_cast<int32_t>(new_size);
  table.Flags = header_.TableEntry.Flags;
  SetEntry(static_cast<int>(old_size / DexTableEntry::kSize), table);
  header_.TableEntry = table;
  return Flush();
}

bool TRDex::BeginChange() {
  if (work_.IsActive()) return true;
  work_.Begin(file_name_);
  if (new_file_ || work_.CopyFrom(&file_)) return true;
  status_ = DEX_BAD_WRITE;
  return false;
}

bool TRDex::WriteAt(uint32_t offset, const uint8_t* data, uint32_t length) {
  uint32_t written = 0;
  return Io().SeekFromStart(static_cast<int32_t>(offset), nullptr) &&
         Io().Write(data, length, &written) && written == length;
}

bool TRDex::ChangesReadBack() {
  uint8_t expected[DexHeader::kSize];
  header_.Encode(expected);
  cypher_.Apply(expected + DexHeader::kProtectedOffset,
                DexHeader::kSize - DexHeader::kProtectedOffset, password_key_);
  uint8_t header[DexHeader::kSize];
  if (!ReadAt(start_, header, DexHeader::kSize) ||
      !std::equal(header, header + DexHeader::kSize, expected)) {
    return false;
  }
  std::vector<uint8_t> table(table_.size());
  if (!ReadAt(start_ + static_cast<uint32_t>(header_.TableEntry.Offset), table.data(),
              static_cast<uint32_t>(table.size()))) {
    return false;
  }
  if (header_.TableEntry.Flags & STORE_SCRAMBLE) {
    cypher_.Apply(table.data(), static_cast<uint32_t>(table.size()), active_key_);
  }
  if (table != table_) return false;
  uint32_t file_size = 0;
  uint8_t trailer[DexTrailer::kSize];
  if (!Io().GetSize(&file_size) || file_size != start_ + header_.ContainerLength ||
      !ReadAt(file_size - DexTrailer::kSize, trailer, DexTrailer::kSize)) {
    return false;
  }
  DexTrailer found = DexTrailer::Decode(trailer);
  if (found.Magic != DEX_MAGIC ||
      found.NegativeLength != -static_cast<int32_t>(header_.ContainerLength)) {
    return false;
  }
  for (int32_t id : written_ids_) {
    int index = FindEntry(id);
    if (index < 0) continue;  // deleted again since
    DexTableEntry entry = Entry(index);
    std::vector<uint8_t> stored(static_cast<uint32_t>(entry.StoredLength));
    if (!ReadAt(start_ + static_cast<uint32_t>(entry.Offset), stored.data(),
                static_cast<uint32_t>(stored.size())) ||
        ByteSum(stored.data(), stored.size()) != static_cast<uint32_t>(entry.Checksum)) {
      return false;
    }
  }
  return true;
}

bool TRDex::Flush(const uint8_t* data, uint32_t offset, uint32_t length) {
  // The length is taken from the file as it is before this flush's own
  // writes (the record's included): the trailer goes where the file ends.
  header_.Modified = static_cast<uint32_t>(env_->Now());
  uint32_t file_size = 0;
  bool sized = Io().GetSize(&file_size);
  if (data) file_size = std::max(file_size, start_ + offset + length);
  header_.ContainerLength = sized ? file_size - start_ + DexTrailer::kSize : 0;
  header_.HeaderChecksum = 0;
  header_.HeaderChecksum = header_.ComputeChecksum();
  uint8_t header[DexHeader::kSize];
  header_.Encode(header);
  cypher_.Apply(header + DexHeader::kProtectedOffset,
                DexHeader::kSize - DexHeader::kProtectedOffset, password_key_);
  std::vector<uint8_t> table = table_;
  if (header_.TableEntry.Flags & STORE_SCRAMBLE) {
    cypher_.Apply(table.data(), static_cast<uint32_t>(table.size()), active_key_);
  }
  // Trailer first and header last: when a write fails, the file still ends
  // with a trailer, and the header still describes a table that is all on
  // disk, so what was stored before stays readable.
  if (header_.ContainerLength != 0) {
    DexTrailer trailer{DEX_MAGIC, -static_cast<int32_t>(header_.ContainerLength)};
    uint8_t bytes[DexTrailer::kSize];
    trailer.Encode(bytes);
    if (!WriteAt(start_ + header_.ContainerLength - DexTrailer::kSize, bytes, sizeof bytes)) {
      return false;
    }
  }
  return (!data || WriteAt(start_ + offset, data, length)) &&
         WriteAt(start_ + static_cast<uint32_t>(header_.TableEntry.Offset), table.data(),
                 static_cast<uint32_t>(table.size())) &&
         WriteAt(start_, header, sizeof header);
}

}  // namespace archive
