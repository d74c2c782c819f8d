// TRDexPac: a package, that is a container (TRDex) holding an archive of
// named files. Its directory of TRDexPacDirItem sits in record 1, its chain
// table in record 2; each member's bytes are cut into blocks of at most
// 30,000 bytes, one record each, linked through the chain table (word i
// belongs to record i + 1: 0 free, -1 last block, else the next block's id).
// The layout is in docs/format.md.
//
// Changes reach the package file only at Close, all at once (the container
// writes them into a copy that takes the file's place, see dex.h): whatever
// fails or dies before, every member stored before OpenUpdate is still
// there, and a replaced member is its old version. A new package appears
// only when Close finishes it. A change that fails in the container drops
// every change since OpenUpdate, and the package must be opened again.
// Members are found by name without regard to ASCII letter case, in the
// code page of the names (the Env's ANSI code page unless SetCodePage says
// otherwise); the first of equal names wins.
//
// Package files may be hostile. Names and target folders are checked before
// anything is written (path_macros.h), chains are walked within the chain
// table's bounds and must match the member's size, and every failure is
// reported as false with a reason in Error(). A member is extracted into a
// new file that then replaces the target by rename, so the target is never
// written through (a link at its name is replaced, not followed) and a
// failed extraction leaves it as it was. A TFileError from the file layer
// passes through.
//
// The package file is opened once, by OpenRead or OpenUpdate, and read
// through that one open. Extraction and verification read a member's
// blocks in chain order and decode them on a few worker threads (one per
// processor, none on a machine with one, see SetWorkerThreads) while the
// calling thread writes the member in order; adding a member compresses
// its blocks the same way while the calling thread stores them in order.
// The workers live only inside that one call, and every file is written
// and closed before it returns.
// One object belongs to one thread.
#ifndef ARCHIVE_DEX_PAC_H_
#define ARCHIVE_DEX_PAC_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/dex.h"
#include "archive/dir_item.h"
#include "archive/path_macros.h"

namespace archive {

constexpr int32_t RECORD_DIRECTORY = 1;
constexpr int32_t RECORD_CHAINS = 2;
constexpr int32_t kFirstBlockId = 3;
constexpr uint32_t MEMBER_BLOCK_SIZE = 30000;
// Chain word of a member's last block.
constexpr int32_t kChainEnd = -1;
// Largest directory or chain record a package may hold: 64 MiB (over
// 126,000 items; far over the 143,000 blocks of a 4 GiB file).
constexpr uint32_t kMaxTableRecord = 64u << 20;

// Why the last package operation failed.
enum class PacError {
  kNone,
  kNotOpen,       // no directory: OpenRead / OpenUpdate did not succeed
  kNotPresent,    // the package file does not exist
  kNotPackage,    // the file holds no package
  kWrongKind,     // the package is of another kind than the one required
  kBadPassword,   // protected package, password missing or wrong
  kNoPassword,    // a password was given for a package that has none
  kDamaged,       // the header, record table, directory or chain table is damaged
  kReadOnly,      // opened read-only, or the file has the read-only attribute
  kNotFound,      // no member of that name
  kBadName,       // the member name is not one plain file name
  kBadTarget,     // the target folder could leave its base folder
  kUnknownMacro,  // the target folder starts with an unknown macro
  kNoBase,        // the target's macro names a folder that is not available
  kTooLong,       // the joined target path is over 255 characters
  kBrokenChain,   // the member's chain loops, leaves the table or misses blocks
  kBadBlock,      // a block is unreadable (checksum, decoding) or has a wrong size
  kSource,        // the source file cannot be read, or changed while being added
  kTarget,        // the target file cannot be created or written
  kLinkedTarget,  // the target is read-only and has other names (hard links)
  kRecord,        // the container refused a record write; the changes are dropped
  kNotWritten,    // what was written did not read back; the changes are dropped
  kSigned,        // the package lies before a code signature, which a change would break
};

// A one-line description of `error`.
const char* PacErrorText(PacError error);

// What the caller of TRDexPac::ExtractItems or VerifyItems decides and
// learns as the members are reached, on the calling thread, in order.
class TRMemberVisitor {
 public:
  virtual ~TRMemberVisitor() = default;
  // Member `index` is next; the members before it are done. Extraction
  // takes the path to write it to from `*path` (verification passes null).
  // False ends the run there, nothing of the member written; the visitor
  // knows why.
  virtual bool Start(size_t index, std::string* path) = 0;
  // Member `index` was written (or verified) whole.
  virtual void Done(size_t index) { (void)index; }
};
// The package error of a refused name or target.
PacError FromPathCheck(PathCheck check);

class TRDexPac : public TRDex {
 public:
  // `password` empty means none. `env` is not owned and must outlive the
  // object. May throw TFileError (see TRDex).
  explicit TRDexPac(const std::string& file_name, const std::string& password = "",
                    platform::Env* env = platform::Env::Default());
  // Saves nothing: changes not saved by Close are dropped.
  ~TRDexPac();

  // Opens an existing package read-only and loads directory and chain
  // table. A failed open (this and OpenUpdate) lets the file go.
  bool OpenRead();
  // Opens a package for changes (a package file with the read-only
  // attribute is opened read-only), or makes a new one when the file is
  // absent, which appears at Close.
  bool OpenUpdate();
  // Saves directory and chain table when modified and puts every change in
  // place, then closes the file. False (kRecord, kNotWritten) or a
  // TFileError when the changes could not be put in place: the file is then
  // as it was before OpenUpdate, and the package is no longer open.
  bool Close();

  bool HasItem(const std::string& name) const;
  // Writes the member to disk: into the folder `destination`, or to the file
  // it names, or (empty) to the member's target folder. A refused name or
  // target, a broken chain or any failure leaves the disk as it was. A
  // replaced file keeps its attributes.
  bool ExtractItem(const std::string& name, const std::string& destination);
  // The same for the item at `index` (which may share its name with another).
  bool ExtractAt(size_t index, const std::string& destination);
  // Writes the item at `index` to exactly `path`, which the caller has
  // resolved and checked (its folder must exist), as ExtractAt writes.
  bool ExtractToFile(size_t index, const std::string& path);
  // Writes the items `indexes` in order, each to the path `visitor` gives
  // as ExtractToFile writes it, the blocks of one read while those of the
  // one before are written. Stops at the first failure: the members before
  // it are written, the one that fails leaves its target as it was. False
  // with Error() kNone when the visitor ended the run.
  bool ExtractItems(const std::vector<size_t>& indexes, TRMemberVisitor* visitor);
  // Adds the file `source` as member `name` with `target` folder (empty:
  // none). An item of the same name is not replaced. On failure nothing of
  // the member stays in the package.
  bool AddMember(const std::string& source, const std::string& name, const std::string& target,
                 uint32_t item_flags);
  // Removes the first item named `name` and frees its blocks.
  bool DeleteItem(const std::string& name);

  // Record table size, in bytes (a multiple of 32; 0: the default 256), of
  // a package that OpenUpdate creates. A table sized for every record to
  // come never grows; each growth leaves the old table's space behind, and
  // the space a file gives up to such growth rises with the square of its
  // record count.
  void SetTableSize(uint32_t bytes) { table_size_ = bytes; }
  // Table size for `records` records besides the directory and chain
  // records, with the table's own entry and 8 spare entries.
  static uint32_t TableSizeFor(uint64_t records);

  // The folder that "[INSTALLDIR]" stands for; none by default.
  void SetInstallFolder(const std::string& folder) { install_folder_ = folder; }
  // The code page of member names and targets.
  void SetCodePage(uint32_t code_page) { code_page_ = code_page; }
  uint32_t CodePage() const { return code_page_; }

  // Directory access for listing tools; valid while the object lives.
  size_t ItemCount() const { return directory_.size(); }
  const TRDexPacDirItem& Item(size_t index) const { return directory_[index]; }
  // Reads every block of the item at `index`, checking checksums, decoding
  // and sizes, and writes nothing.
  bool VerifyItem(size_t index);
  // The same for the items `indexes`, in order, stopping at the first
  // failure (or where the visitor ends the run, Error() kNone).
  bool VerifyItems(const std::vector<size_t>& indexes, TRMemberVisitor* visitor);

  // Worker threads that decode and encode blocks: 0 (the default) takes
  // one per processor the process may use; 1 does the work on the calling
  // thread. A run never has more workers than blocks, and a run of one
  // block none.
  void SetWorkerThreads(uint32_t threads) { worker_threads_ = threads; }
  // Bytes the item's blocks occupy in the file; false when its chain is broken.
  bool PackedSize(size_t index, uint64_t* size);
  // The chain table's words (word i belongs to record i + 1).
  const std::vector<int32_t>& Chains() const { return chains_; }

  bool IsReadOnly() const { return read_only_; }
  bool IsModified() const { return modified_; }
  PacError Error() const { return error_; }

 private:
  bool Fail(PacError error);
  // Why opening failed, from the container's status.
  PacError OpenFailure();
  // Lets the file go after a failed open and fails with `error`.
  bool FailOpen(PacError error);
  // Forgets directory and chain table after the container dropped the
  // changes: the package must be opened again.
  void Unload();
  // After a container operation returned false: the WriteFailure, unloading
  // the package when the container dropped the changes.
  bool FailRecord();
  // Why a container write failed, from its status: kNotWritten, kSigned or
  // kRecord.
  PacError WriteFailure() const;
  // Reads record `id` (the directory or the chain table) whole and hands
  // `take` each whole piece of `piece_size` bytes in turn: none when the
  // record is absent; false when it is larger than kMaxTableRecord or cannot
  // be read whole.
  bool ReadTableRecord(int32_t id, size_t piece_size,
                       const std::function<void(const uint8_t*)>& take);
  // Loads the directory and the chain table, unless they are loaded.
  bool LoadTables();
  // Index of the first item named `name` (letter case ignored), or -1.
  long FindItem(const std::string& name) const;
  int32_t NewBlockId();
  int32_t ChainWord(int32_t id) const;
  void SetChainWord(int32_t id, int32_t value);
  // The ids of the item's blocks in order; false when the chain does not
  // agree with the chain table and the item's size (a broken chain).
  bool ItemBlocks(const TRDexPacDirItem& item, std::vector<int32_t>* ids) const;
  class MemberSink;
  class FileSink;
  class CheckSink;
  // Reads the items `indexes` in order through `sink`, decoding their
  // blocks on worker threads; stops at the first failure.
  bool ReadMembers(const std::vector<size_t>& indexes, MemberSink* sink);
  // Workers for a run of `blocks` blocks.
  uint32_t Workers(uint64_t blocks) const;
  // Frees the records of the chain starting at `first` and zeroes its words;
  // false when the container failed (and dropped the changes).
  bool FreeChain(int32_t first);
  // Writes the open `source`, DosTime and size known, as blocks from `id`,
  // compressing them on worker threads.
  bool WriteBlocks(TRFile* source, int32_t id, uint32_t size);

  bool read_only_ = false;
  bool loaded_ = false;
  bool modified_ = false;
  std::vector<int32_t> chains_;
  std::vector<TRDexPacDirItem> directory_;
  std::string install_folder_;
  uint32_t code_page_;
  uint32_t table_size_ = 0;
  uint32_t worker_threads_ = 0;
  PacError error_ = PacError::kNone;
};

}  // namespace archive

#endif  // ARCHIVE_DEX_PAC_H_
