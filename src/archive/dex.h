// TRDex: a container of numbered records inside one file, either a file of
// its own or appended to the end of any other file. Each record is one run of
// bytes with its own byte-sum checksum, optionally compressed with the block
// codec and optionally scrambled with the container's record key. A 96-byte
// header at the container's start describes the record table; an 8-byte
// trailer at its end lets a reader find an appended container from the end of
// the file, or from just before the certificate table that code signing
// appends to a program file. The layout is in docs/format.md and
// dex_format.h.
//
// Changes are made whole or not at all. Opening for writing holds the file
// so that nobody else writes it; the first change copies it into a new file
// beside it (TRReplacement), every change is written through to that copy
// (header, table and trailer after each record written or deleted), and
// CloseFile checks that what was written reads back and then renames the
// copy over the file. Until then the file is untouched, whatever fails or
// dies. A change that fails (false or TFileError) drops every change since
// the file was opened for writing; the destructor commits changes that were
// not dropped. Reading while open for writing reads the changed copy.
//
// Constructing an object only stores the path. The file is opened on first
// need (a read, or a question about its container) and then held: reads,
// however many, use that one open, and the header and table are read once.
//
// Operations report success as a boolean and keep a status code (the DEX_
// constants below; 0 when none applies). A TFileError from the file layer
// passes through unchanged. One object belongs to one thread; the stored
// form of its records may be restored on others (TRStoredRecord,
// TRRecordRestorer in dex_codec.h).
#ifndef ARCHIVE_DEX_H_
#define ARCHIVE_DEX_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/cypher.h"
#include "archive/dex_codec.h"
#include "archive/dex_format.h"
#include "archive/dex_status.h"
#include "archive/file.h"
#include "archive/pe_image.h"
#include "archive/replacement.h"
#include "platform/env.h"

namespace archive {

// Size of the record table of a new container: 8 entries.
constexpr uint32_t kDefaultTableSize = 256;

class TRDex {
 public:
  // `file_name` may name a missing file. `password` empty means none.
  // `start_offset` 0 lets the trailer probe find an appended container.
  // `env` is not owned and must outlive the object. Touches no file.
  explicit TRDex(const std::string& file_name, const std::string& password = "",
                 uint32_t start_offset = 0, platform::Env* env = platform::Env::Default());
  // Commits changes that were not dropped, then closes the file (a failure
  // is ignored: a destructor cannot report it).
  ~TRDex();
  TRDex(const TRDex&) = delete;
  TRDex& operator=(const TRDex&) = delete;

  // The file exists (asked of the system the first time, without opening
  // it), or a container has been created since.
  bool IsPresent();
  // False only when the file holds a protected container and the password
  // given to the constructor was missing or wrong. Reads the header when no
  // read has yet (may throw TFileError).
  bool IsPasswordAccepted();

  // Kind written at creation and required on open (0 = any).
  void SetKind(int16_t kind) { kind_ = kind; }
  // Store flags of a container created later (STORE_SCRAMBLE, STORE_COMPRESS).
  void SetStoreFlags(uint32_t flags) { store_flags_ = flags; }
  void SetStoreOptions(bool compress, bool scramble);
  // The record key of a container created later, from a text.
  void SetKeyText(const std::string& text);
  // The record key of a container created later, from the current local time.
  void SetRandomKey();

  // Open the file read-only / for writing and load header and table.
  // BeginRead while open for reading does nothing: the file is held, so
  // what was loaded is current. BeginRead while open for writing commits
  // the changes first. BeginWrite refuses a file with the read-only
  // attribute (it could not be replaced) and a container before a code
  // signature (status DEX_SIGNED).
  bool BeginRead();
  bool BeginWrite();
  // Commits the changes made since the file was opened for writing, if any,
  // then clears both open flags and closes the file. False (status
  // DEX_BAD_WRITE) when what was written does not read back, or a
  // TFileError when the file cannot be replaced; either way the file is as
  // it was and the changes are dropped.
  bool CloseFile();
  // Drops every change since the file was opened for writing and closes
  // the file; never throws.
  void DiscardChanges();
  bool IsOpenForWriting() const { return open_for_writing_; }

  // Lays down a new container with a table of `table_size` bytes (0 = 256,
  // else a multiple of 32): in place at the start offset of the existing file
  // (keeping the bytes before it), or in a new file, which appears at
  // CloseFile (a file that appeared meanwhile is not replaced).
  bool CreateContainer(uint32_t table_size, bool in_place);
  // Only when not present: a new file holding an empty container; closes it.
  bool CreateNew();
  // Only when present: an empty container appended at `offset` (normally the
  // file size); closes the file. Refused (status DEX_SIGNED) in a file whose
  // container lies before a code signature.
  bool CreateAppended(uint32_t offset);
  // Looks for an appended container: true with its start when the file
  // ends with a valid trailer, or a signed program has one just before its
  // certificate table. `file_size` is set either way (0 when the file cannot
  // be opened).
  bool FindAppended(uint32_t* start, uint32_t* file_size);

  // The record lookups below read the header and table first when no read
  // has yet.
  // DataLength of record `id`; 0 when there is no such record.
  uint32_t RecordSize(int32_t id);
  // Whether a record `id` exists (also one of data length 0).
  bool HasRecord(int32_t id);
  // StoredLength of record `id` (the bytes it occupies in the file); 0 when
  // there is no such record.
  uint32_t StoredSize(int32_t id);
  // The ids of all records, in table order (empty when no table is loaded).
  std::vector<int32_t> RecordIds();
  // Reads record `id` into `buffer`. In: `*size` is the buffer's capacity;
  // out: the data length. A buffer smaller than the data length gives false
  // with `*size` set to the length needed. Never writes past `*size` bytes.
  bool ReadRecord(int32_t id, void* buffer, uint32_t* size);
  // Reads the stored form of record `id` into `record` (whose buffer is
  // reused), to be restored with RecordKey() by a TRRecordRestorer. False,
  // with a status, when there is no such record, it occupies more than
  // `max_stored_length` bytes (DEX_BAD_RECORD), or its bytes cannot be read.
  bool ReadStoredRecord(int32_t id, uint32_t max_stored_length, TRStoredRecord* record);
  // The key of the records read and written now.
  const CypherKey& RecordKey() const { return active_key_; }
  // Writes or replaces record `id` (not 0, -1 or -2) with the header's store
  // flags. Creates a new file's container when the file is not present.
  bool WriteRecord(int32_t id, const void* data, uint32_t length);
  // Opens the file for writing, or creates a new file's container when the
  // file is not present, unless it is open for writing already.
  bool OpenToWrite();
  // The store flags records are written with now; valid once OpenToWrite
  // succeeded.
  uint32_t RecordFlags() const { return header_.StoreFlags; }
  // Writes or replaces record `id` with `record`, packed by a
  // TRRecordPacker with RecordFlags() and RecordKey(), as WriteRecord would
  // have packed it.
  bool WriteStoredRecord(int32_t id, const TRStoredRecord& record);
  // Frees the entry of record `id`.
  bool DeleteRecord(int32_t id);
  // BeginWrite, DeleteRecord, CloseFile.
  bool RemoveRecord(int32_t id);
  // WriteRecord, then CloseFile unless `keep_open`.
  bool PutRecord(int32_t id, const void* data, uint32_t length, bool keep_open);

  // The last status code.
  uint32_t Status() const { return status_; }
  // These three read the header when no read has yet (may throw TFileError).
  // Start of the container in its file.
  uint32_t StartOffset();
  // Whether the file ended with a valid trailer when it was first probed
  // (or had one before its certificate table): then it holds a container,
  // and a header that does not check is damage.
  bool TrailerFound();
  // Whether that trailer lay before a signed program's certificate table
  // rather than at the end of the file. Such a container is only read.
  bool BeforeSignature();
  // Whether the header last read was protected with a password.
  bool IsProtected() const { return protected_; }
  // Whether the constructor was given a password.
  bool HasPassword() const { return !IsZeroKey(password_key_); }
  // The header as last read or written, in plain form.
  const DexHeader& Header() const { return header_; }
  const std::string& FileName() const { return file_name_; }
  platform::Env* Env() const { return env_; }

 private:
  // The file reads and writes go to: the changed copy while there is one.
  TRFile& Io() { return work_.IsActive() ? work_.File() : file_; }
  // Makes the changed copy before the first change of a write session;
  // false (status DEX_BAD_WRITE) when the copy does not read back.
  bool BeginChange();
  // Whether the changed copy holds, on its disk, the header, table and
  // trailer in memory and every record written since the copy was made.
  bool ChangesReadBack();
  // Runs the first read when none has run yet and the file exists.
  void ProbeOnce();
  void SetPresent(bool present) {
    present_ = present;
    present_known_ = true;
  }
  bool Begin(bool write);
  // Index of the entry of `id` after the checks every read makes (open for
  // reading or writing, a sound data length), or -1 with the status set.
  int LocateRecord(int32_t id);
  // Reads the stored bytes of the entry at `index` into `record`.
  bool ReadStored(int index, TRStoredRecord* record);
  // Finds the trailer at the end of the file, else before a certificate
  // table: true with the container's `start` and `end` (the offset just past
  // its trailer). `file_size` is set either way.
  bool ProbeTrailer(uint32_t* start, uint32_t* end, uint32_t* file_size);
  // Whether the `size` bytes of `bytes`, which end at file offset `end`,
  // end with a trailer whose container fits before `end`; then `*start`.
  static bool TrailerEndsAt(const uint8_t* bytes, uint32_t size, uint32_t end, uint32_t* start);
  bool ReadHeader(bool* protected_header);
  bool ReadTable();
  // Whether the space of `entry` lies in the file, after the header.
  bool EntryInFile(const DexTableEntry& entry) const;
  bool CheckTableGeometry() const;
  int EntryCount() const;
  DexTableEntry Entry(int index) const;
  void SetEntry(int index, const DexTableEntry& entry);
  // Index of the entry of `id` in the table, or -1.
  int FindEntry(int32_t id);
  // Index of an entry given `stored_length` bytes of space, or -1.
  int Allocate(uint32_t stored_length);
  // The first unused entry placed after the furthest one, or -1.
  int PlaceAfterEntries(uint32_t stored_length);
  bool GrowTable();
  // Offset just past the entry that lies furthest (at least the header's end).
  int64_t EndOfEntries() const;
  bool FreeEntry(int index);
  // Writes trailer, table and header. With `data`, also the `length` bytes of
  // a record at `offset` (from the start), after the trailer: the trailer
  // goes where the file will end once the record is written, so a failure at
  // any write leaves a file that still ends with a trailer.
  bool Flush(const uint8_t* data = nullptr, uint32_t offset = 0, uint32_t length = 0);
  bool ReadAt(uint32_t offset, uint8_t* data, uint32_t length);
  bool WriteAt(uint32_t offset, const uint8_t* data, uint32_t length);
  // Ids that name records: not 0, RECORD_FREE or RECORD_TABLE.
  static bool IsRecordId(int32_t id) {
    return id != RECORD_UNUSED && id != RECORD_FREE && id != RECORD_TABLE;
  }

  platform::Env* env_;
  TRFile file_;  // the file as it is: read, or held while open for writing
  TRReplacement work_;
  bool new_file_ = false;             // the changed copy makes a new file
  std::vector<int32_t> written_ids_;  // records written into the copy
  TRCypher cypher_;
  // Held apart for their size (their models are large).
  std::unique_ptr<TRRecordPacker> packer_;
  std::unique_ptr<TRRecordRestorer> restorer_;
  std::string file_name_;
  uint32_t start_ = 0;
  DexHeader header_;
  std::vector<uint8_t> table_;
  bool has_table_ = false;
  uint32_t file_size_ = 0;  // when the table was loaded: where records may end
  int16_t kind_ = 0;
  uint32_t store_flags_ = kDefaultStoreFlags;
  CypherKey default_key_{};
  CypherKey password_key_{};
  CypherKey active_key_{};
  bool present_ = false;
  bool present_known_ = false;
  bool password_accepted_ = true;
  bool probed_ = false;
  bool trailer_found_ = false;
  bool before_signature_ = false;
  uint32_t container_end_ = 0;  // just past the trailer the probe found
  bool protected_ = false;
  bool open_for_reading_ = false;
  bool open_for_writing_ = false;
  uint32_t status_ = 0;
};

}  // namespace archive

#endif  // ARCHIVE_DEX_H_
