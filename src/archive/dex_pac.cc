// The package: error texts, opening and closing, directory and chain table,
// adding and deleting members. Extraction is in dex_pac_extract.cc.
#include "archive/dex_pac.h"

#include <functional>

#include "archive/block_pool.h"
#include "common/ascii_case.h"
#include "platform/thread.h"

namespace archive {
namespace {

// The one mapping between the path rules' refusals and the package errors
// that carry them; their texts are the path rules' own.
struct PathRefusal {
  PathCheck check;
  PacError error;
};
constexpr PathRefusal kPathRefusals[] = {
    {PathCheck::kBadName, PacError::kBadName},
    {PathCheck::kBadTarget, PacError::kBadTarget},
    {PathCheck::kUnknownMacro, PacError::kUnknownMacro},
    {PathCheck::kNoBase, PacError::kNoBase},
    {PathCheck::kTooLong, PacError::kTooLong},
};

}  // namespace

const char* PacErrorText(PacError error) {
  switch (error) {
    case PacError::kNone:
      return "no error";
    case PacError::kNotOpen:
      return "package is not open";
    case PacError::kNotPresent:
      return "no such file";
    case PacError::kNotPackage:
      return "not a package";
    case PacError::kWrongKind:
      return "package is of another kind";
    case PacError::kBadPassword:
      return "password missing or wrong";
    case PacError::kNoPassword:
      return "package has no password, but one was given";
    case PacError::kDamaged:
      return "package is damaged (its header, record table, directory or chain table)";
    case PacError::kReadOnly:
      return "package is read-only";
    case PacError::kNotFound:
      return "no such member";
    case PacError::kBadName:
    case PacError::kBadTarget:
    case PacError::kUnknownMacro:
    case PacError::kNoBase:
    case PacError::kTooLong:
      break;  // a refused name or target: said as the path rules say it
    case PacError::kBrokenChain:
      return "member's block chain is broken";
    case PacError::kBadBlock:
      return "member block is damaged";
    case PacError::kSource:
      return "source file cannot be read, or changed while being added";
    case PacError::kTarget:
      return "target file cannot be written";
    case PacError::kLinkedTarget:
      return "target file is read-only and has other names (hard links); not replaced";
    case PacError::kRecord:
      return "package file cannot be written; it is unchanged";
    case PacError::kNotWritten:
      return "what was written to the package did not read back; it is unchanged";
    case PacError::kSigned:
      return "package is covered by the program's code signature, which a change would break; "
             "it is unchanged";
  }
  for (const PathRefusal& refusal : kPathRefusals) {
    if (refusal.error == error) return PathCheckText(refusal.check);
  }
  return "unknown error";
}

PacError FromPathCheck(PathCheck check) {
  for (const PathRefusal& refusal : kPathRefusals) {
    if (refusal.check == check) return refusal.error;
  }
  return PacError::kNone;
}

TRDexPac::TRDexPac(const std::string& file_name, const std::string& password, platform::Env* env)
    : TRDex(file_name, password, 0, env), code_page_(env->AnsiCodePage()) {}

TRDexPac::~TRDexPac() { DiscardChanges(); }

bool TRDexPac::Fail(PacError error) {
  error_ = error;
  return false;
}

PacError TRDexPac::OpenFailure() {
  switch (Status()) {
    case DEX_BAD_PASSWORD:
      return IsProtected() ? PacError::kBadPassword : PacError::kNoPassword;
    case DEX_BAD_KIND:
      return PacError::kWrongKind;
    case DEX_SIGNED:
      return PacError::kSigned;
    case DEX_BAD_MAGIC:
      // A file that ends with a container's trailer holds a package whose
      // header is damaged; any other file is simply no package.
      return TrailerFound() ? PacError::kDamaged : PacError::kNotPackage;
    default:
      return PacError::kDamaged;
  }
}

void TRDexPac::Unload() {
  directory_.clear();
  chains_.clear();
  loaded_ = false;
  modified_ = false;
}

bool TRDexPac::FailRecord() {
  if (!IsOpenForWriting()) Unload();
  return Fail(WriteFailure());
}

PacError TRDexPac::WriteFailure() const {
  switch (Status()) {
    case DEX_BAD_WRITE:
      return PacError::kNotWritten;
    case DEX_SIGNED:
      return PacError::kSigned;
    default:
      return PacError::kRecord;
  }
}

bool TRDexPac::FailOpen(PacError error) {
  DiscardChanges();
  return Fail(error);
}

bool TRDexPac::OpenRead() {
  error_ = PacError::kNone;
  if (!IsPresent()) return Fail(PacError::kNotPresent);
  read_only_ = true;
  if (!BeginRead()) return FailOpen(OpenFailure());
  // A password for a package without one is a mistake of the caller's.
  if (!IsProtected() && HasPassword()) return FailOpen(PacError::kNoPassword);
  if (!LoadTables()) return FailOpen(PacError::kDamaged);
  return true;
}

bool TRDexPac::OpenUpdate() {
  error_ = PacError::kNone;
  if (IsPresent()) {
    uint32_t attributes = Env()->GetFileAttributes(FileName());
    read_only_ = attributes != platform::kInvalidAttributes &&
                 (attributes & platform::kAttributeReadOnly) != 0;
    if (!(read_only_ ? BeginRead() : BeginWrite())) return FailOpen(OpenFailure());
    if (!IsProtected() && HasPassword()) return FailOpen(PacError::kNoPassword);
  } else if (!CreateContainer(table_size_, false)) {
    return Fail(PacError::kRecord);
  }
  if (!LoadTables()) return FailOpen(PacError::kDamaged);
  return true;
}

uint32_t TRDexPac::TableSizeFor(uint64_t records) {
  uint64_t entries = records + 2 + 1 + 8;
  uint64_t bytes = entries * DexTableEntry::kSize;
  // Beyond 32,768 entries (about 1 GB of members) the table grows as usual:
  // every record write rewrites the whole table.
  constexpr uint64_t kMaxInitialTable = 1u << 20;
  return static_cast<uint32_t>(bytes > kMaxInitialTable ? kMaxInitialTable : bytes);
}

bool TRDexPac::Close() {
  error_ = PacError::kNone;
  try {
    if (modified_ && IsOpenForWriting()) {
      std::vector<uint8_t> bytes(directory_.size() * TRDexPacDirItem::kSize);
      for (size_t i = 0; i < directory_.size(); ++i) {
        directory_[i].Encode(bytes.data() + i * TRDexPacDirItem::kSize);
      }
      if (!WriteRecord(RECORD_DIRECTORY, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        return FailRecord();
      }
      bytes.assign(chains_.size() * 4, 0);
      for (size_t i = 0; i < chains_.size(); ++i) {
        StoreLe32(static_cast<uint32_t>(chains_[i]), bytes.data() + i * 4);
      }
      if (!WriteRecord(RECORD_CHAINS, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        return FailRecord();
      }
    }
    if (!CloseFile()) {
      Unload();
      return Fail(WriteFailure());
    }
  } catch (const TFileError&) {
    if (!IsOpenForWriting()) Unload();
    throw;
  }
  modified_ = false;
  return true;
}

bool TRDexPac::ReadTableRecord(int32_t id, size_t piece_size,
                               const std::function<void(const uint8_t*)>& take) {
  if (!HasRecord(id)) return true;
  uint32_t size = RecordSize(id);
  if (size > kMaxTableRecord) return false;
  // Some slack keeps the buffer non-empty, so an empty record still gets a
  // valid buffer pointer.
  std::vector<uint8_t> bytes(size + 4);
  uint32_t length = static_cast<uint32_t>(bytes.size());
  if (!ReadRecord(id, bytes.data(), &length) || length != size) return false;
  for (size_t at = 0; at + piece_size <= size; at += piece_size) take(bytes.data() + at);
  return true;
}

// A package without record 1 has an empty directory. A directory record that
// exists but cannot be read makes the open fail: carrying on would show blank
// items and, after a change, save them over the real ones. Chain words 0 and
// 1 stand for records 1 and 2 and always exist, so that no member block is
// ever given the id of the directory or the chain table.
bool TRDexPac::LoadTables() {
  if (loaded_) return true;
  directory_.clear();
  chains_.clear();
  if (!ReadTableRecord(
          RECORD_DIRECTORY, TRDexPacDirItem::kSize,
          [this](const uint8_t* item) { directory_.push_back(TRDexPacDirItem::Decode(item)); }) ||
      !ReadTableRecord(RECORD_CHAINS, 4, [this](const uint8_t* word) {
        chains_.push_back(static_cast<int32_t>(LoadLe32(word)));
      })) {
    return false;
  }
  while (chains_.size() < 2) chains_.push_back(kChainEnd);
  loaded_ = true;
  return true;
}

long TRDexPac::FindItem(const std::string& name) const {
  for (size_t i = 0; i < directory_.size(); ++i) {
    if (common::EqualsIgnoringAsciiCase(directory_[i].NameText(), name, code_page_)) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

bool TRDexPac::HasItem(const std::string& name) const { return FindItem(name) >= 0; }

int32_t TRDexPac::NewBlockId() {
  for (size_t i = kFirstBlockId - 1; i < chains_.size(); ++i) {
    if (chains_[i] == 0) return static_cast<int32_t>(i + 1);
  }
  chains_.push_back(0);
  return static_cast<int32_t>(chains_.size());
}

int32_t TRDexPac::ChainWord(int32_t id) const {
  if (id < 1 || static_cast<size_t>(id) > chains_.size()) return 0;
  return chains_[id - 1];
}

void TRDexPac::SetChainWord(int32_t id, int32_t value) {
  if (id < 1 || static_cast<size_t>(id) > chains_.size()) return;
  chains_[id - 1] = value;
}

// A sound chain has Size / 30,000 + 1 blocks (the last one shorter than
// 30,000 bytes, possibly empty), each a block id within the table, and ends
// with -1. Counting the blocks bounds the walk, so a loop ends it.
bool TRDexPac::ItemBlocks(const TRDexPacDirItem& item, std::vector<int32_t>* ids) const {
  ids->clear();
  size_t expected = item.Size / MEMBER_BLOCK_SIZE + 1;
  int32_t id = item.FirstRecord;
  while (id != kChainEnd) {
    if (id < kFirstBlockId || static_cast<size_t>(id) > chains_.size() || ids->size() == expected) {
      return false;
    }
    ids->push_back(id);
    id = ChainWord(id);
  }
  return ids->size() == expected;
}

uint32_t TRDexPac::Workers(uint64_t blocks) const {
  uint32_t threads = worker_threads_ != 0 ? worker_threads_ : platform::ProcessorCount();
  return blocks < threads ? static_cast<uint32_t>(blocks) : threads;
}

// The source is read ahead into the pool's free jobs, which the workers
// pack; the calling thread stores the packed blocks in the order they were
// read, so the package's bytes are those of packing them one by one.
bool TRDexPac::WriteBlocks(TRFile* source, int32_t id, uint32_t size) {
  if (!OpenToWrite()) return FailRecord();
  const uint32_t flags = RecordFlags();
  const CypherKey key = RecordKey();
  TRBlockPool pool(Workers(size / MEMBER_BLOCK_SIZE + 1), TRBlockPool::Work::kPack);
  uint64_t total = 0;
  bool reading = true;
  auto read_ahead = [&] {
    while (reading) {
      TRBlockPool::Job* job = pool.Free();
      if (job == nullptr) return true;
      job->data.resize(MEMBER_BLOCK_SIZE);
      uint32_t read = 0;
      if (!source->Read(job->data.data(), MEMBER_BLOCK_SIZE, &read)) return Fail(PacError::kSource);
      total += read;
      // A file that grew while being added is refused before it fills the disk.
      if (total > size) return Fail(PacError::kSource);
      job->data.resize(read);
      job->flags = flags;
      job->key = key;
      pool.Submit();
      reading = read == MEMBER_BLOCK_SIZE;
    }
    return true;
  };
  for (;;) {
    if (!read_ahead()) return false;
    TRBlockPool::Job* job = pool.Take();
    SetChainWord(id, kChainEnd);
    if (job->status != 0 || !WriteStoredRecord(id, job->stored)) return FailRecord();
    if (job->data.size() < MEMBER_BLOCK_SIZE) break;
    int32_t next = NewBlockId();
    SetChainWord(id, next);
    id = next;
  }
  return total == size || Fail(PacError::kSource);
}

bool TRDexPac::AddMember(const std::string& source, const std::string& name,
                         const std::string& target, uint32_t item_flags) {
  error_ = PacError::kNone;
  if (!loaded_) return Fail(PacError::kNotOpen);
  if (read_only_) return Fail(PacError::kReadOnly);
  TRDexPacDirItem item;
  PathCheck check = CheckName(name, code_page_);
  if (check == PathCheck::kOk) check = CheckTarget(target, code_page_);
  if (check != PathCheck::kOk) return Fail(FromPathCheck(check));
  if (!item.SetName(name)) return Fail(PacError::kBadName);
  if (!item.SetTarget(target)) return Fail(PacError::kTooLong);
  TRFile file(Env());
  if (!file.OpenReadOnly(source) || !file.GetDosTime(&item.DosTime) || !file.GetSize(&item.Size)) {
    return Fail(PacError::kSource);
  }
  item.FirstRecord = NewBlockId();
  item.ItemFlags = item_flags;
  modified_ = true;
  // The item joins the directory once all its blocks are stored; until then
  // a failure of the source frees the blocks written so far. A failure of
  // the container has dropped every change already.
  bool stored = false;
  try {
    stored = WriteBlocks(&file, item.FirstRecord, item.Size);
  } catch (const TFileError&) {
    if (!IsOpenForWriting()) {
      Unload();
    } else {
      FreeChain(item.FirstRecord);
    }
    throw;
  }
  if (!stored) {
    if (loaded_ && !FreeChain(item.FirstRecord)) return FailRecord();
    return false;
  }
  directory_.push_back(item);
  return true;
}

// Stops at the chain's end, at an id outside the table, or at a word already
// zeroed (a loop), and never takes more steps than the table has words. A
// block the chain names but the container lacks (a damaged package) is
// skipped.
bool TRDexPac::FreeChain(int32_t first) {
  std::vector<int32_t> ids;
  int32_t id = first;
  while (ids.size() < chains_.size() && id >= kFirstBlockId && ChainWord(id) != 0) {
    ids.push_back(id);
    int32_t next = ChainWord(id);
    SetChainWord(id, 0);
    id = next;
  }
  for (int32_t block : ids) {
    if (!DeleteRecord(block) && !IsOpenForWriting()) return false;
  }
  return true;
}

bool TRDexPac::DeleteItem(const std::string& name) {
  error_ = PacError::kNone;
  if (!loaded_) return Fail(PacError::kNotOpen);
  if (read_only_) return Fail(PacError::kReadOnly);
  long index = FindItem(name);
  if (index < 0) return Fail(PacError::kNotFound);
  int32_t first = directory_[index].FirstRecord;
  directory_.erase(directory_.begin() + index);
  modified_ = true;
  try {
    if (!FreeChain(first)) return FailRecord();
  } catch (const TFileError&) {
    if (!IsOpenForWriting()) Unload();
    throw;
  }
  return true;
}

}  // namespace archive
