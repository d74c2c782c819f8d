// The package, reading side: writing members to disk, verifying them and
// measuring what they take in the file.
//
// A member is written into a new file beside its target, which then takes
// the target's place in one rename (TRReplacement): the old target is never
// opened for writing, so a hard or symbolic link at its name leaves what it
// leads to alone, and a failure leaves the old target as it was.
#include <algorithm>
#include <memory>

#include "archive/dex_pac.h"

namespace archive {
namespace {

// Buffer for one block, one byte over the block size as the format's
// readers have always used.
constexpr uint32_t kBlockBuffer = MEMBER_BLOCK_SIZE + 1;

}  // namespace

// Each block written to `target` is read back before the next: a member is
// reported written only when it reads back as it is stored.
bool TRDexPac::CopyBlocks(const TRDexPacDirItem& item, TRFile* target) {
  std::vector<int32_t> ids;
  if (!ItemBlocks(item, &ids)) return false;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlockBuffer]);
  std::unique_ptr<uint8_t[]> check(target ? new uint8_t[kBlockBuffer] : nullptr);
  uint32_t position = 0;
  for (size_t k = 0; k < ids.size(); ++k) {
    uint32_t expected = k + 1 < ids.size() ? MEMBER_BLOCK_SIZE : item.Size % MEMBER_BLOCK_SIZE;
    uint32_t length = kBlockBuffer;
    if (!ReadRecord(ids[k], buffer.get(), &length) || length != expected) {
      return Fail(PacError::kBadBlock);
    }
    if (!target) continue;
    uint32_t written = 0, again = 0;
    if (!target->SeekFromStart(static_cast<int32_t>(position), nullptr) ||
        !target->Write(buffer.get(), length, &written) || written != length ||
        !target->SeekFromStart(static_cast<int32_t>(position), nullptr) ||
        !target->Read(check.get(), length, &again) || again != length ||
        !std::equal(buffer.get(), buffer.get() + length, check.get())) {
      return Fail(PacError::kTarget);
    }
    position += length;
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
  PathCheck check =
      ResolveTargetPath(item.TargetText(), item.NameText(), destination,
                        MacroFolders::FromEnv(Env(), install_folder_), code_page_, &path);
  if (check != PathCheck::kOk) return Fail(FromPathCheck(check));
  return WriteMemberFile(item, path);
}

bool TRDexPac::ExtractToFile(size_t index, const std::string& path) {
  error_ = PacError::kNone;
  if (index >= directory_.size()) return Fail(PacError::kNotFound);
  return WriteMemberFile(directory_[index], path);
}

bool TRDexPac::WriteMemberFile(const TRDexPacDirItem& item, const std::string& path) {
  std::vector<int32_t> ids;
  if (!ItemBlocks(item, &ids)) return false;
  platform::Env* env = Env();
  uint32_t attributes = env->GetFileAttributes(path);
  bool replacing = attributes != platform::kInvalidAttributes;
  bool read_only = replacing && (attributes & platform::kAttributeReadOnly) != 0;
  if (replacing && (attributes & platform::kAttributeDirectory) != 0) {
    return Fail(PacError::kTarget);
  }
  // A read-only file can only be replaced once its attribute is cleared,
  // and the attribute belongs to the file, not to this name of it: when
  // the file has other names, clearing it would change a file elsewhere.
  if (read_only) {
    TRFile existing(env);
    uint32_t links = 0;
    if (!existing.OpenReadOnly(path) || !existing.GetLinkCount(&links)) {
      return Fail(PacError::kTarget);
    }
    existing.Close();
    if (links != 1) return Fail(PacError::kLinkedTarget);
  }

  TRReplacement replacement(env);
  replacement.Begin(path);
  if (!CopyBlocks(item, &replacement.File())) return false;
  if (!replacement.File().SetDosTime(item.DosTime)) return Fail(PacError::kTarget);
  if (read_only && env->SetFileAttributes(path, platform::kAttributeNormal) != 0) {
    return Fail(PacError::kTarget);
  }
  try {
    replacement.Commit(true);
  } catch (const TFileError&) {
    if (read_only) env->SetFileAttributes(path, attributes);
    throw;
  }
  // A replaced file keeps the attributes of the file it replaced.
  if (replacing) env->SetFileAttributes(path, attributes);
  return true;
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

}  // namespace archive
