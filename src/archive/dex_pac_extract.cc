// The package, reading side: writing members to disk, verifying them and
// measuring what they take in the file.
//
// A run reads the blocks of its members in chain order on the calling
// thread, hands them to a TRBlockPool to be checked and decoded, and takes
// them back in the same order, reading ahead as far as the pool has room.
// What becomes of a member's bytes is the sink's affair: a new file beside
// the target that then takes the target's place in one rename
// (TRReplacement: the old target is never opened for writing, so a link at
// its name leaves what it leads to alone, and a failure leaves the old
// target as it was), or nothing at all for verification.
#include <functional>
#include <memory>

#include "archive/block_pool.h"
#include "archive/dex_pac.h"

namespace archive {
namespace {

// The most a member block may occupy in the file. A block's code takes at
// most 8 bytes per data byte (four symbols of at most 16 bits each), so no
// writer needs this much; more is damage, refused before anything is read.
constexpr uint32_t kMaxStoredBlock = 16 * MEMBER_BLOCK_SIZE;

// Marks a job whose record could not be read because the file layer threw:
// the error is thrown again when the job's turn comes.
constexpr uint32_t kFileErrorStatus = 0xFFFFFFFFu;

// A visitor that gives each member the path `path_of` says.
class PathVisitor : public TRMemberVisitor {
 public:
  explicit PathVisitor(std::function<bool(size_t, std::string*)> path_of)
      : path_of_(std::move(path_of)) {}
  bool Start(size_t index, std::string* path) override { return path_of_(index, path); }

 private:
  std::function<bool(size_t, std::string*)> path_of_;
};

}  // namespace

// Where a run's members go, in order: each begun, given its bytes, ended.
// Each call returns false to end the run; the sink has set the error (or
// left kNone when its visitor ended the run).
class TRDexPac::MemberSink {
 public:
  virtual ~MemberSink() = default;
  virtual bool Begin(size_t index) = 0;
  virtual bool Put(const uint8_t* data, uint32_t length) = 0;
  virtual bool End() = 0;
};

// Verification: the bytes are only read.
class TRDexPac::CheckSink : public TRDexPac::MemberSink {
 public:
  explicit CheckSink(TRMemberVisitor* visitor) : visitor_(visitor) {}
  bool Begin(size_t index) override {
    index_ = index;
    return visitor_ == nullptr || visitor_->Start(index, nullptr);
  }
  bool Put(const uint8_t*, uint32_t) override { return true; }
  bool End() override {
    if (visitor_) visitor_->Done(index_);
    return true;
  }

 private:
  TRMemberVisitor* visitor_;
  size_t index_ = 0;
};

// Extraction: each member into a new file that replaces its target. Each
// block written is read back before the next: a member is reported written
// only when it reads back as it is stored. A member begun and not ended is
// dropped with the sink (or when the next one begins).
class TRDexPac::FileSink : public TRDexPac::MemberSink {
 public:
  FileSink(TRDexPac* pac, TRMemberVisitor* visitor)
      : pac_(pac), env_(pac->Env()), visitor_(visitor), replacement_(env_), check_(kBlockCheck) {}

  bool Begin(size_t index) override {
    index_ = index;
    if (!visitor_->Start(index, &path_)) return false;
    attributes_ = env_->GetFileAttributes(path_);
    replacing_ = attributes_ != platform::kInvalidAttributes;
    read_only_ = replacing_ && (attributes_ & platform::kAttributeReadOnly) != 0;
    if (replacing_ && (attributes_ & platform::kAttributeDirectory) != 0) {
      return pac_->Fail(PacError::kTarget);
    }
    // A read-only file can only be replaced once its attribute is cleared,
    // and the attribute belongs to the file, not to this name of it: when
    // the file has other names, clearing it would change a file elsewhere.
    if (read_only_) {
      TRFile existing(env_);
      uint32_t links = 0;
      if (!existing.OpenReadOnly(path_) || !existing.GetLinkCount(&links)) {
        return pac_->Fail(PacError::kTarget);
      }
      existing.Close();
      if (links != 1) return pac_->Fail(PacError::kLinkedTarget);
    }
    replacement_.Begin(path_);
    position_ = 0;
    return true;
  }

  bool Put(const uint8_t* data, uint32_t length) override {
    if (!replacement_.WriteAt(position_, data, length, check_.data())) {
      return pac_->Fail(PacError::kTarget);
    }
    position_ += length;
    return true;
  }

  // The new file is flushed to the disk before the rename only when it
  // replaces a file: then a power cut after the rename must not leave the
  // name with neither version. Where no file was, there is nothing to keep,
  // and the flush would cost more than all the decoding.
  bool End() override {
    if (!replacement_.File().SetDosTime(pac_->directory_[index_].DosTime)) {
      return pac_->Fail(PacError::kTarget);
    }
    if (read_only_ && env_->SetFileAttributes(path_, platform::kAttributeNormal) != 0) {
      return pac_->Fail(PacError::kTarget);
    }
    try {
      replacement_.Commit(true, replacing_);
    } catch (const TFileError&) {
      if (read_only_) env_->SetFileAttributes(path_, attributes_);
      throw;
    }
    // A replaced file keeps the attributes of the file it replaced.
    if (replacing_) env_->SetFileAttributes(path_, attributes_);
    visitor_->Done(index_);
    return true;
  }

 private:
  static constexpr uint32_t kBlockCheck = MEMBER_BLOCK_SIZE;

  TRDexPac* pac_;
  platform::Env* env_;
  TRMemberVisitor* visitor_;
  TRReplacement replacement_;
  std::vector<uint8_t> check_;
  size_t index_ = 0;
  std::string path_;
  uint32_t attributes_ = 0;
  bool replacing_ = false;
  bool read_only_ = false;
  uint32_t position_ = 0;
};

bool TRDexPac::ReadMembers(const std::vector<size_t>& indexes, MemberSink* sink) {
  error_ = PacError::kNone;
  uint64_t blocks = 0;
  for (size_t index : indexes) {
    if (index >= directory_.size()) return Fail(PacError::kNotFound);
    blocks += directory_[index].Size / MEMBER_BLOCK_SIZE + 1;
  }
  TRBlockPool pool(Workers(blocks), TRBlockPool::Work::kRestore);

  // Reading ahead: each member's chain is walked as it is reached, and its
  // blocks are read into the pool's free jobs. A failure is handed on as a
  // failed job or a broken chain, reported when its turn comes; nothing is
  // read after it.
  std::vector<std::vector<int32_t>> chains(indexes.size());
  std::vector<bool> broken(indexes.size(), false);
  size_t walked = 0;       // members whose chains were walked
  size_t next_member = 0;  // the member and block to read next
  size_t next_block = 0;
  bool reading = true;
  std::unique_ptr<TFileError> file_error;
  auto read_ahead = [&] {
    while (reading && next_member < indexes.size()) {
      const TRDexPacDirItem& item = directory_[indexes[next_member]];
      std::vector<int32_t>& ids = chains[next_member];
      if (walked == next_member) {
        ++walked;
        if (!ItemBlocks(item, &ids)) {
          broken[next_member] = true;
          reading = false;
          return;
        }
      }
      if (next_block == ids.size()) {
        ++next_member;
        next_block = 0;
        continue;
      }
      TRBlockPool::Job* job = pool.Free();
      if (job == nullptr) return;
      uint32_t expected =
          next_block + 1 < ids.size() ? MEMBER_BLOCK_SIZE : item.Size % MEMBER_BLOCK_SIZE;
      try {
        if (!ReadStoredRecord(ids[next_block], kMaxStoredBlock, &job->stored) ||
            job->stored.data_length != expected) {
          job->status = DEX_BAD_RECORD;
        }
      } catch (const TFileError& error) {
        file_error.reset(new TFileError(error));
        job->status = kFileErrorStatus;
      }
      if (job->status != 0) {
        reading = false;
      } else {
        job->key = RecordKey();
        job->data.resize(expected);
      }
      pool.Submit();
      ++next_block;
    }
  };

  // Writing, in order, reading ahead before each step.
  for (size_t m = 0; m < indexes.size(); ++m) {
    read_ahead();
    if (!sink->Begin(indexes[m])) return false;
    if (broken[m]) return Fail(PacError::kBrokenChain);
    for (size_t k = 0; k < chains[m].size(); ++k) {
      read_ahead();
      TRBlockPool::Job* job = pool.Take();
      if (job->status == kFileErrorStatus) throw *file_error;
      if (job->status != 0) return Fail(PacError::kBadBlock);
      if (!sink->Put(job->data.data(), static_cast<uint32_t>(job->data.size()))) return false;
    }
    if (!sink->End()) return false;
  }
  return true;
}

bool TRDexPac::ExtractItems(const std::vector<size_t>& indexes, TRMemberVisitor* visitor) {
  FileSink sink(this, visitor);
  return ReadMembers(indexes, &sink);
}

bool TRDexPac::VerifyItems(const std::vector<size_t>& indexes, TRMemberVisitor* visitor) {
  CheckSink sink(visitor);
  return ReadMembers(indexes, &sink);
}

bool TRDexPac::ExtractItem(const std::string& name, const std::string& destination) {
  long index = FindItem(name);
  if (index < 0) return Fail(loaded_ ? PacError::kNotFound : PacError::kNotOpen);
  return ExtractAt(static_cast<size_t>(index), destination);
}

bool TRDexPac::ExtractAt(size_t index, const std::string& destination) {
  PathVisitor visitor([&](size_t at, std::string* path) {
    const TRDexPacDirItem& item = directory_[at];
    PathCheck check =
        ResolveTargetPath(item.TargetText(), item.NameText(), destination,
                          MacroFolders::FromEnv(Env(), install_folder_), code_page_, path);
    return check == PathCheck::kOk || Fail(FromPathCheck(check));
  });
  return ExtractItems({index}, &visitor);
}

bool TRDexPac::ExtractToFile(size_t index, const std::string& path) {
  PathVisitor visitor([&](size_t, std::string* to) {
    *to = path;
    return true;
  });
  return ExtractItems({index}, &visitor);
}

bool TRDexPac::VerifyItem(size_t index) { return VerifyItems({index}, nullptr); }

bool TRDexPac::PackedSize(size_t index, uint64_t* size) {
  *size = 0;
  std::vector<int32_t> ids;
  if (index >= directory_.size()) return Fail(PacError::kNotFound);
  if (!ItemBlocks(directory_[index], &ids)) return Fail(PacError::kBrokenChain);
  for (int32_t id : ids) *size += StoredSize(id);
  return true;
}

}  // namespace archive
