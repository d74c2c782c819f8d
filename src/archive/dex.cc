// TRDex, reading side: construction and the trailer probe, opening with the
// header checks (magic, kind, cipher version, password, checksum), loading
// and checking the record table, finding entries and reading records.
// The writing side is in dex_write.cc.
#include "archive/dex.h"

#include <algorithm>

#include "archive/dex_codec.h"

namespace archive {
namespace {

// The record key of containers created without SetKeyText or a password.
// Readers take the key from the header, so its value binds nothing.
constexpr CypherKey kBuiltInKey = {0x3A5C9E17u, 0x6B1D42F0u, 0x0F9A7C35u, 0x52E8B4C9u};

// The smallest container: header and trailer around an empty table.
constexpr uint32_t kMinContainerLength = DexHeader::kSize + DexTrailer::kSize;

}  // namespace

TRDex::TRDex(const std::string& file_name, const std::string& password, uint32_t start_offset,
             platform::Env* env)
    : env_(env),
      file_(env),
      work_(env),
      packer_(new TRRecordPacker),
      restorer_(new TRRecordRestorer),
      file_name_(file_name),
      start_(start_offset),
      default_key_(kBuiltInKey),
      password_key_(KeyFromText(password)) {}

TRDex::~TRDex() {
  try {
    CloseFile();
  } catch (...) {
    DiscardChanges();
  }
}

bool TRDex::IsPresent() {
  if (!present_known_) {
    uint32_t attributes = env_->GetFileAttributes(file_name_);
    SetPresent(!file_name_.empty() && attributes != platform::kInvalidAttributes &&
               (attributes & platform::kAttributeDirectory) == 0);
  }
  return present_;
}

void TRDex::ProbeOnce() {
  if (!probed_ && !open_for_writing_ && IsPresent()) BeginRead();
}

bool TRDex::IsPasswordAccepted() {
  ProbeOnce();
  return password_accepted_;
}

uint32_t TRDex::StartOffset() {
  ProbeOnce();
  return start_;
}

bool TRDex::TrailerFound() {
  ProbeOnce();
  return trailer_found_;
}

bool TRDex::BeforeSignature() {
  ProbeOnce();
  return before_signature_;
}

void TRDex::SetStoreOptions(bool compress, bool scramble) {
  store_flags_ = (compress ? STORE_COMPRESS : 0) | (scramble ? STORE_SCRAMBLE : 0);
}

void TRDex::SetKeyText(const std::string& text) { default_key_ = KeyFromText(text); }

void TRDex::SetRandomKey() { default_key_ = KeyFromText(env_->LocalTimeText()); }

bool TRDex::BeginRead() { return Begin(false); }

bool TRDex::BeginWrite() { return Begin(true); }

bool TRDex::Begin(bool write) {
  // The file is held: what was loaded is current.
  if (write ? open_for_writing_ : open_for_reading_) return true;
  // Reading what was changed: the changes are committed first.
  if (open_for_writing_ && !CloseFile()) return false;
  open_for_reading_ = open_for_writing_ = false;
  if (!(write ? file_.OpenReadWrite(file_name_) : file_.OpenReadOnly(file_name_))) return false;
  // A read-only file is opened read-only whatever was asked, and could not
  // be replaced: no changes to it.
  if (write && (file_.Attributes() & platform::kAttributeReadOnly) != 0 &&
      file_.Attributes() != platform::kInvalidAttributes) {
    file_.Close();
    return false;
  }
  if (!probed_) {
    probed_ = true;
    uint32_t start = 0, file_size = 0;
    trailer_found_ = ProbeTrailer(&start, &container_end_, &file_size);
    before_signature_ = trailer_found_ && container_end_ != file_size;
    if (start_ == 0 && trailer_found_) start_ = start;
  }
  // The signature covers the container: a change would break it.
  if (write && before_signature_) {
    file_.Close();
    status_ = DEX_SIGNED;
    return false;
  }
  if (!ReadHeader(&protected_)) return false;
  // Writing a plain container through an object with a password would
  // protect its header with that password while its records keep their own
  // key, and the password would no longer open them: refused.
  if (write && !protected_ && !IsZeroKey(password_key_)) {
    status_ = DEX_BAD_PASSWORD;
    return false;
  }
  if (!ReadTable()) return false;
  (write ? open_for_writing_ : open_for_reading_) = true;
  return true;
}

bool TRDex::CloseFile() {
  open_for_reading_ = open_for_writing_ = false;
  if (!work_.IsActive()) return file_.Close();
  try {
    if (!ChangesReadBack()) {
      DiscardChanges();
      status_ = DEX_BAD_WRITE;
      return false;
    }
    // The file must be let go before the copy can take its place. It was
    // only read: a failure to close it is reported once the copy is in
    // place, and the handle is gone either way.
    std::unique_ptr<TFileError> close_error;
    try {
      file_.Close();
    } catch (const TFileError& error) {
      close_error.reset(new TFileError(error));
    }
    work_.Commit(!new_file_, true);
    new_file_ = false;
    written_ids_.clear();
    if (close_error) throw *close_error;
  } catch (const TFileError&) {
    DiscardChanges();
    throw;
  }
  return true;
}

void TRDex::DiscardChanges() {
  open_for_reading_ = open_for_writing_ = false;
  if (work_.IsActive()) {
    work_.Abandon();
    // What is in memory described the copy; the file is read again.
    has_table_ = false;
    if (new_file_) SetPresent(false);
  }
  new_file_ = false;
  written_ids_.clear();
  try {
    file_.Close();
  } catch (const TFileError&) {
    // The handle is gone all the same.
  }
}

bool TRDex::ProbeTrailer(uint32_t* start, uint32_t* end, uint32_t* file_size) {
  *start = 0;
  *end = 0;
  // A file too short for a trailer holds no container; it is not sought
  // before its start.
  if (!Io().GetSize(file_size) || *file_size < DexTrailer::kSize) return false;
  uint32_t position = 0;
  if (!Io().SeekFromEnd(-static_cast<int32_t>(DexTrailer::kSize), &position)) return false;
  *file_size = position + DexTrailer::kSize;
  uint8_t bytes[DexTrailer::kSize];
  uint32_t read = 0;
  if (!Io().Read(bytes, DexTrailer::kSize, &read) || read != DexTrailer::kSize) return false;
  if (TrailerEndsAt(bytes, DexTrailer::kSize, *file_size, start)) {
    *end = *file_size;
    return true;
  }
  // A signed program: signing appended a certificate table after the
  // container, with up to 7 zero bytes before it so that it starts at a
  // multiple of 8. The trailer ends where those zero bytes begin.
  CertificateTable table;
  if (!ReadCertificateTable(&Io(), *file_size, &table)) return false;
  uint8_t before[DexTrailer::kSize + kMaxCertificatePadding];
  const uint32_t count = std::min<uint32_t>(sizeof before, table.offset);
  if (!ReadAt(table.offset - count, before, count)) return false;
  for (uint32_t padding = 0; padding <= kMaxCertificatePadding && padding < count; ++padding) {
    if (TrailerEndsAt(before, count - padding, table.offset - padding, start)) {
      *end = table.offset - padding;
      return true;
    }
    // Padding is zero bytes only.
    if (before[count - 1 - padding] != 0) return false;
  }
  return false;
}

bool TRDex::TrailerEndsAt(const uint8_t* bytes, uint32_t size, uint32_t end, uint32_t* start) {
  if (size < DexTrailer::kSize) return false;
  DexTrailer trailer = DexTrailer::Decode(bytes + size - DexTrailer::kSize);
  if (trailer.Magic != DEX_MAGIC) return false;
  // The length must fit before `end`: a trailer may not point before the
  // file's start.
  int64_t length = -static_cast<int64_t>(trailer.NegativeLength);
  if (length < kMinContainerLength || length > end) return false;
  *start = end - static_cast<uint32_t>(length);
  return true;
}

bool TRDex::FindAppended(uint32_t* start, uint32_t* file_size) {
  *start = 0;
  *file_size = 0;
  uint32_t end = 0;
  bool found = BeginRead() && ProbeTrailer(start, &end, file_size);
  if (!found && Io().IsOpen()) Io().GetSize(file_size);
  CloseFile();
  return found;
}

bool TRDex::ReadHeader(bool* protected_header) {
  *protected_header = false;
  if (!Io().SeekFromStart(static_cast<int32_t>(start_), nullptr)) return false;
  uint8_t bytes[DexHeader::kSize];
  uint32_t read = 0;
  Io().Read(bytes, DexHeader::kSize, &read);
  status_ = 0;
  // A file too short for a header is no container.
  DexHeader header = DexHeader::Decode(bytes);
  if (read != DexHeader::kSize || header.Magic != DEX_MAGIC) {
    status_ = DEX_BAD_MAGIC;
    return false;
  }
  if (kind_ != 0 && static_cast<int32_t>(header.Kind) != kind_) {
    status_ = DEX_BAD_KIND;
    return false;
  }
  if (header.CipherVersion != cypher_.Version()) return false;
  active_key_ = header.Key;
  if (header.TableEntry.Id != RECORD_TABLE) {
    *protected_header = true;
    if (IsZeroKey(password_key_)) {
      status_ = DEX_BAD_PASSWORD;
      password_accepted_ = false;
      return false;
    }
    cypher_.Apply(bytes + DexHeader::kProtectedOffset,
                  DexHeader::kSize - DexHeader::kProtectedOffset, password_key_);
    header = DexHeader::Decode(bytes);
    if (header.TableEntry.Id != RECORD_TABLE) {
      status_ = DEX_BAD_PASSWORD;
      password_accepted_ = false;
      return false;
    }
    active_key_ = password_key_;
  }
  password_accepted_ = true;
  if (header.ComputeChecksum() != header.HeaderChecksum) {
    status_ = DEX_BAD_CHECKSUM;
    return false;
  }
  header_ = header;
  return true;
}

bool TRDex::ReadTable() {
  has_table_ = false;
  table_.clear();
  if (!Io().GetSize(&file_size_)) return false;
  // Before a signature, records end where the container does.
  if (before_signature_) file_size_ = std::min(file_size_, container_end_);
  const DexTableEntry& entry = header_.TableEntry;
  // Checked before anything is allocated: the table must lie in the file.
  if (!EntryInFile(entry)) {
    status_ = DEX_BAD_RECORD;
    return false;
  }
  table_.resize(static_cast<uint32_t>(entry.StoredLength));
  if (!ReadAt(start_ + static_cast<uint32_t>(entry.Offset), table_.data(),
              static_cast<uint32_t>(table_.size()))) {
    table_.clear();
    return false;
  }
  if (entry.Flags & STORE_SCRAMBLE) {
    cypher_.Apply(table_.data(), static_cast<uint32_t>(table_.size()), active_key_);
  }
  has_table_ = true;
  if (!CheckTableGeometry()) {
    has_table_ = false;
    status_ = DEX_BAD_RECORD;
    return false;
  }
  return true;
}

bool TRDex::EntryInFile(const DexTableEntry& entry) const {
  return entry.Offset >= static_cast<int32_t>(DexHeader::kSize) && entry.StoredLength >= 0 &&
         static_cast<uint64_t>(start_) + static_cast<uint64_t>(entry.Offset) +
                 static_cast<uint64_t>(entry.StoredLength) <=
             file_size_;
}

bool TRDex::CheckTableGeometry() const {
  // Every entry in use (up to the first unused one) lies in the file after
  // the header, and no two spaces overlap: a space handed out again may then
  // never hold another record's bytes.
  std::vector<std::pair<int64_t, int64_t>> spaces;
  for (int i = 0; i < EntryCount(); ++i) {
    DexTableEntry entry = Entry(i);
    if (entry.Id == RECORD_UNUSED) break;
    if (!EntryInFile(entry)) return false;
    if (entry.StoredLength > 0) {
      spaces.emplace_back(entry.Offset, static_cast<int64_t>(entry.Offset) + entry.StoredLength);
    }
  }
  std::sort(spaces.begin(), spaces.end());
  for (size_t i = 1; i < spaces.size(); ++i) {
    if (spaces[i].first < spaces[i - 1].second) return false;
  }
  return true;
}

int TRDex::EntryCount() const { return static_cast<int>(table_.size() / DexTableEntry::kSize); }

DexTableEntry TRDex::Entry(int index) const {
  return DexTableEntry::Decode(table_.data() + index * DexTableEntry::kSize);
}

void TRDex::SetEntry(int index, const DexTableEntry& entry) {
  entry.Encode(table_.data() + index * DexTableEntry::kSize);
}

int TRDex::FindEntry(int32_t id) {
  ProbeOnce();
  status_ = 0;
  if (!has_table_) {
    status_ = DEX_NO_TABLE;
    return -1;
  }
  if (id == RECORD_UNUSED) return -1;
  for (int i = 0; i < EntryCount(); ++i) {
    int32_t entry_id = Entry(i).Id;
    if (entry_id == id) return i;
    if (entry_id == RECORD_UNUSED) break;
  }
  return -1;
}

uint32_t TRDex::RecordSize(int32_t id) {
  int index = FindEntry(id);
  return index < 0 ? 0 : static_cast<uint32_t>(std::max(Entry(index).DataLength, 0));
}

bool TRDex::HasRecord(int32_t id) { return FindEntry(id) >= 0; }

uint32_t TRDex::StoredSize(int32_t id) {
  int index = FindEntry(id);
  return index < 0 ? 0 : static_cast<uint32_t>(std::max(Entry(index).StoredLength, 0));
}

std::vector<int32_t> TRDex::RecordIds() {
  ProbeOnce();
  std::vector<int32_t> ids;
  for (int i = 0; has_table_ && i < EntryCount(); ++i) {
    int32_t id = Entry(i).Id;
    if (id == RECORD_UNUSED) break;
    if (IsRecordId(id)) ids.push_back(id);
  }
  return ids;
}

bool TRDex::ReadAt(uint32_t offset, uint8_t* data, uint32_t length) {
  uint32_t read = 0;
  return Io().SeekFromStart(static_cast<int32_t>(offset), nullptr) &&
         Io().Read(data, length, &read) && read == length;
}

int TRDex::LocateRecord(int32_t id) {
  status_ = 0;
  if (!IsRecordId(id)) return -1;
  if (!open_for_reading_ && !open_for_writing_ && !BeginRead()) return -1;
  int index = FindEntry(id);
  if (index >= 0 && Entry(index).DataLength < 0) {
    status_ = DEX_BAD_RECORD;
    return -1;
  }
  return index;
}

bool TRDex::ReadStored(int index, TRStoredRecord* record) {
  // The stored bytes are bounded by the file (see CheckTableGeometry).
  DexTableEntry entry = Entry(index);
  record->bytes.resize(static_cast<uint32_t>(entry.StoredLength));
  record->data_length = static_cast<uint32_t>(entry.DataLength);
  record->flags = static_cast<uint32_t>(entry.Flags);
  record->checksum = static_cast<uint32_t>(entry.Checksum);
  if (!ReadAt(start_ + static_cast<uint32_t>(entry.Offset), record->bytes.data(),
              static_cast<uint32_t>(record->bytes.size()))) {
    status_ = DEX_BAD_RECORD;
    return false;
  }
  return true;
}

bool TRDex::ReadStoredRecord(int32_t id, uint32_t max_stored_length, TRStoredRecord* record) {
  int index = LocateRecord(id);
  if (index < 0) return false;
  if (static_cast<uint32_t>(Entry(index).StoredLength) > max_stored_length) {
    status_ = DEX_BAD_RECORD;
    return false;
  }
  return ReadStored(index, record);
}

bool TRDex::ReadRecord(int32_t id, void* buffer, uint32_t* size) {
  int index = LocateRecord(id);
  if (index < 0) return false;
  uint32_t data_length = static_cast<uint32_t>(Entry(index).DataLength);
  if (*size < data_length) {
    *size = data_length;
    return false;
  }
  // The stored bytes are read apart from the caller's buffer, which may be
  // shorter than them.
  TRStoredRecord stored;
  if (!ReadStored(index, &stored)) return false;
  status_ = restorer_->Restore(&stored, active_key_, static_cast<uint8_t*>(buffer));
  if (status_ != 0) return false;
  *size = data_length;
  return true;
}

}  // namespace archive
