// The package: directory and chain table over a container, adding,
// extracting, verifying and deleting members.
#include "archive/dex_pac.h"

#include <cctype>
#include <memory>

namespace archive {
namespace {

// Buffer for one block, one byte over the block size as the format's
// readers have always used.
constexpr uint32_t kBlockBuffer = MEMBER_BLOCK_SIZE + 1;

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

PacError FromPathCheck(PathCheck check) {
  switch (check) {
    case PathCheck::kBadName:
      return PacError::kBadName;
    case PathCheck::kBadTarget:
      return PacError::kBadTarget;
    case PathCheck::kNoBase:
      return PacError::kNoBase;
    case PathCheck::kTooLong:
      return PacError::kTooLong;
    case PathCheck::kOk:
      break;
  }
  return PacError::kNone;
}

}  // namespace

const char* PacErrorText(PacError error) {
  switch (error) {
    case PacError::kNone:
      return "no error";
    case PacError::kNotOpen:
      return "package is not open";
    case PacError::kNotPresent:
      return "not a package (missing, or no container in it)";
    case PacError::kBadPassword:
      return "password missing or wrong (or given for a package without one)";
    case PacError::kDamaged:
      return "package directory or chain table is damaged";
    case PacError::kReadOnly:
      return "package is read-only";
    case PacError::kNotFound:
      return "no such member";
    case PacError::kBadName:
      return PathCheckText(PathCheck::kBadName);
    case PacError::kBadTarget:
      return PathCheckText(PathCheck::kBadTarget);
    case PacError::kNoBase:
      return PathCheckText(PathCheck::kNoBase);
    case PacError::kTooLong:
      return PathCheckText(PathCheck::kTooLong);
    case PacError::kBrokenChain:
      return "member's block chain is broken";
    case PacError::kBadBlock:
      return "member block is damaged";
    case PacError::kSource:
      return "source file cannot be read, or changed while being added";
    case PacError::kTarget:
      return "target file cannot be written";
    case PacError::kRecord:
      return "package file cannot be written";
  }
  return "unknown error";
}

TRDexPac::TRDexPac(const std::string& file_name, const std::string& password, platform::Env* env)
    : TRDex(file_name, password, 0, env), file_attributes_(env->GetFileAttributes(file_name)) {}

bool TRDexPac::Fail(PacError error) {
  error_ = error;
  return false;
}

bool TRDexPac::OpenRead() {
  error_ = PacError::kNone;
  if (!IsPresent()) return Fail(PacError::kNotPresent);
  if (!IsPasswordAccepted()) return Fail(PacError::kBadPassword);
  read_only_ = true;
  if (!BeginRead()) return Fail(PacError::kNotPresent);
  if (!LoadDirectory() || !LoadChains()) return Fail(PacError::kDamaged);
  return true;
}

bool TRDexPac::OpenUpdate() {
  error_ = PacError::kNone;
  if (IsPresent()) {
    if (!IsPasswordAccepted()) return Fail(PacError::kBadPassword);
    read_only_ = file_attributes_ != platform::kInvalidAttributes &&
                 (file_attributes_ & platform::kAttributeReadOnly) != 0;
    if (!BeginWrite()) {
      return Fail(Status() == DEX_BAD_PASSWORD ? PacError::kBadPassword : PacError::kNotPresent);
    }
  } else if (!CreateContainer(table_size_, false)) {
    return Fail(PacError::kRecord);
  }
  if (!LoadDirectory() || !LoadChains()) return Fail(PacError::kDamaged);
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
  if (modified_) {
    std::vector<uint8_t> bytes(directory_.size() * TRDexPacDirItem::kSize);
    for (size_t i = 0; i < directory_.size(); ++i) {
      directory_[i].Encode(bytes.data() + i * TRDexPacDirItem::kSize);
    }
    if (!WriteRecord(RECORD_DIRECTORY, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
      return Fail(PacError::kRecord);
    }
    bytes.assign(chains_.size() * 4, 0);
    for (size_t i = 0; i < chains_.size(); ++i) {
      StoreLe32(static_cast<uint32_t>(chains_[i]), bytes.data() + i * 4);
    }
    if (!WriteRecord(RECORD_CHAINS, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
      return Fail(PacError::kRecord);
    }
  }
  return CloseFile() || Fail(PacError::kRecord);
}

bool TRDexPac::ReadTableRecord(int32_t id, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (!HasRecord(id)) return true;
  uint32_t size = RecordSize(id);
  if (size > kMaxTableRecord) return false;
  // Some slack keeps the buffer non-empty, so an empty record still gets a
  // valid buffer pointer.
  bytes->resize(size + 4);
  uint32_t length = static_cast<uint32_t>(bytes->size());
  if (!ReadRecord(id, bytes->data(), &length) || length != size) return false;
  bytes->resize(size);
  return true;
}

// A package without record 1 has an empty directory. A directory record that
// exists but cannot be read makes the open fail: carrying on would show blank
// items and, after a change, save them over the real ones.
bool TRDexPac::LoadDirectory() {
  if (loaded_) return true;
  directory_.clear();
  std::vector<uint8_t> bytes;
  if (!ReadTableRecord(RECORD_DIRECTORY, &bytes)) return false;
  for (size_t at = 0; at + TRDexPacDirItem::kSize <= bytes.size(); at += TRDexPacDirItem::kSize) {
    directory_.push_back(TRDexPacDirItem::Decode(bytes.data() + at));
  }
  return true;
}

// Words 0 and 1 stand for records 1 and 2 and always exist, so that no
// member block is ever given the id of the directory or the chain table.
bool TRDexPac::LoadChains() {
  if (loaded_) return true;
  chains_.clear();
  std::vector<uint8_t> bytes;
  if (!ReadTableRecord(RECORD_CHAINS, &bytes)) return false;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    chains_.push_back(static_cast<int32_t>(LoadLe32(bytes.data() + at)));
  }
  while (chains_.size() < 2) chains_.push_back(kChainEnd);
  loaded_ = true;
  return true;
}

long TRDexPac::FindItem(const std::string& name) const {
  for (size_t i = 0; i < directory_.size(); ++i) {
    if (EqualNoCase(directory_[i].NameText(), name)) return static_cast<long>(i);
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
bool TRDexPac::ItemBlocks(const TRDexPacDirItem& item, std::vector<int32_t>* ids) {
  ids->clear();
  size_t expected = item.Size / MEMBER_BLOCK_SIZE + 1;
  int32_t id = item.FirstRecord;
  while (id != kChainEnd) {
    if (id < kFirstBlockId || static_cast<size_t>(id) > chains_.size() || ids->size() == expected) {
      return Fail(PacError::kBrokenChain);
    }
    ids->push_back(id);
    id = ChainWord(id);
  }
  return ids->size() == expected || Fail(PacError::kBrokenChain);
}

bool TRDexPac::CopyBlocks(const TRDexPacDirItem& item, TRFile* target) {
  std::vector<int32_t> ids;
  if (!ItemBlocks(item, &ids)) return false;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlockBuffer]);
  for (size_t k = 0; k < ids.size(); ++k) {
    uint32_t expected = k + 1 < ids.size() ? MEMBER_BLOCK_SIZE : item.Size % MEMBER_BLOCK_SIZE;
    uint32_t length = kBlockBuffer;
    if (!ReadRecord(ids[k], buffer.get(), &length) || length != expected) {
      return Fail(PacError::kBadBlock);
    }
    if (target) {
      uint32_t written = 0;
      if (!target->Write(buffer.get(), length, &written) || written != length) {
        return Fail(PacError::kTarget);
      }
    }
  }
  return true;
}

bool TRDexPac::ExtractItem(const std::string& name, const std::string& destination) {
  long index = FindItem(name);
  if (index < 0) return Fail(loaded_ ? PacError::kNotFound : PacError::kNotOpen);
  return ExtractAt(static_cast<size_t>(index), destination);
}

bool TRDexPac::ExtractAt(size_t index, const std::string& destination) {
  error_ = PacError::kNone;
  if (index >= directory_.size()) return Fail(PacError::kNotFound);
  const TRDexPacDirItem& item = directory_[index];
  std::string path;
  PathCheck check = ResolveTargetPath(item.TargetText(), item.NameText(), destination,
                                      MacroFolders::FromEnv(Env(), install_folder_), &path);
  if (check != PathCheck::kOk) return Fail(FromPathCheck(check));
  std::vector<int32_t> ids;
  if (!ItemBlocks(item, &ids)) return false;

  TRFile target(Env());
  bool restore = false;
  uint32_t attributes = 0;
  if (target.CanOpen(path)) {
    attributes = target.GetAttributes(path);
    restore = target.SetAttributes(path, platform::kAttributeNormal);
  }
  bool ok = false;
  if (!target.Create(path)) {
    error_ = PacError::kTarget;
  } else if (CopyBlocks(item, &target)) {
    ok = target.SetDosTime(item.DosTime) || Fail(PacError::kTarget);
  }
  target.Close();
  if (restore) target.SetAttributes(path, attributes);
  return ok;
}

bool TRDexPac::VerifyItem(size_t index) {
  error_ = PacError::kNone;
  if (index >= directory_.size()) return Fail(PacError::kNotFound);
  return CopyBlocks(directory_[index], nullptr);
}

bool TRDexPac::PackedSize(size_t index, uint64_t* size) {
  *size = 0;
  std::vector<int32_t> ids;
  if (index >= directory_.size()) return Fail(PacError::kNotFound);
  if (!ItemBlocks(directory_[index], &ids)) return false;
  for (int32_t id : ids) *size += StoredSize(id);
  return true;
}

bool TRDexPac::WriteBlocks(TRFile* source, int32_t id, uint32_t size) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlockBuffer]);
  uint64_t total = 0;
  for (;;) {
    uint32_t read = 0;
    if (!source->Read(buffer.get(), MEMBER_BLOCK_SIZE, &read)) return Fail(PacError::kSource);
    total += read;
    SetChainWord(id, kChainEnd);
    if (!WriteRecord(id, buffer.get(), read)) return Fail(PacError::kRecord);
    if (read < MEMBER_BLOCK_SIZE) break;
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
  if (!IsPlainFileName(name) || !item.SetName(name)) return Fail(PacError::kBadName);
  if (!IsSafeTarget(target) || !item.SetTarget(target)) return Fail(PacError::kBadTarget);
  TRFile file(Env());
  if (!file.OpenReadOnly(source) || !file.GetDosTime(&item.DosTime) || !file.GetSize(&item.Size)) {
    return Fail(PacError::kSource);
  }
  item.FirstRecord = NewBlockId();
  item.ItemFlags = item_flags;
  modified_ = true;
  // The item joins the directory once all its blocks are stored; until then
  // a failure (or a TFileError) frees the blocks written so far.
  bool stored = false;
  try {
    stored = WriteBlocks(&file, item.FirstRecord, item.Size);
  } catch (const TFileError&) {
    FreeChain(item.FirstRecord);
    throw;
  }
  if (!stored) {
    FreeChain(item.FirstRecord);
    return false;
  }
  directory_.push_back(item);
  return true;
}

// Stops at the chain's end, at an id outside the table, or at a word already
// zeroed (a loop), and never takes more steps than the table has words. The
// words are zeroed before any record is removed, so that a TFileError while
// removing leaves unreferenced records behind but never a half-freed chain.
void TRDexPac::FreeChain(int32_t first) {
  std::vector<int32_t> ids;
  int32_t id = first;
  while (ids.size() < chains_.size() && id >= kFirstBlockId && ChainWord(id) != 0) {
    ids.push_back(id);
    int32_t next = ChainWord(id);
    SetChainWord(id, 0);
    id = next;
  }
  for (int32_t block : ids) RemoveRecord(block);
}

bool TRDexPac::DeleteItem(const std::string& name) {
  error_ = PacError::kNone;
  if (!loaded_) return Fail(PacError::kNotOpen);
  if (read_only_) return Fail(PacError::kReadOnly);
  long index = FindItem(name);
  if (index < 0) return Fail(PacError::kNotFound);
  // The item goes first: a TFileError while its blocks are freed then
  // leaves unreferenced records, never an item with a half-freed chain.
  int32_t first = directory_[index].FirstRecord;
  directory_.erase(directory_.begin() + index);
  modified_ = true;
  FreeChain(first);
  return true;
}

}  // namespace archive
