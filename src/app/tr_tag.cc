// The customisation tag: its record bytes and the writer that stores them in
// a program file's appended container.
#include "app/tr_tag.h"

#include <algorithm>

#include "archive/dex.h"
#include "common/little_endian.h"
#include "install/system_folders.h"

namespace app {
namespace {

// The record starts with the 4-byte little-endian checksum at 0 and TAG_MAGIC at 4, so the text
// begins at 8; the rest of kTagOverhead is zero padding after the text.
constexpr size_t kTextOffset = 8;

// Makes a read-only file writable for its lifetime, then gives the file its
// attribute word back.
class WritableForNow {
 public:
  WritableForNow(platform::Env* env, const std::string& path, uint32_t attributes)
      : env_(env), path_(path), attributes_(attributes) {
    // A file without the read-only bit is left alone; changed_ stays false, so the destructor
    // restores nothing.
    if ((attributes & platform::kAttributeReadOnly) == 0) return;
    // Clearing read-only from a word that holds only that bit leaves 0, so kAttributeNormal is set
    // instead.
    uint32_t writable = attributes & ~platform::kAttributeReadOnly;
    changed_ =
        env_->SetFileAttributes(path_, writable != 0 ? writable : platform::kAttributeNormal) ==
        platform::kErrorSuccess;
    failed_ = !changed_;
  }
  ~WritableForNow() {
    if (changed_) env_->SetFileAttributes(path_, attributes_);
  }
  WritableForNow(const WritableForNow&) = delete;
  WritableForNow& operator=(const WritableForNow&) = delete;

  // The read-only attribute could not be cleared.
  bool Failed() const { return failed_; }

 private:
  platform::Env* env_;
  std::string path_;
  uint32_t attributes_;
  bool changed_ = false;
  bool failed_ = false;
};

}  // namespace

// A zero hash is stored as 1, so the checksum is never zero and a record whose checksum field is
// zero never decodes.
uint32_t TagChecksum(const std::string& text) {
  uint32_t hash = install::HashName(text.c_str());
  return hash != 0 ? hash : 1;
}

std::vector<uint8_t> EncodeTagRecord(const std::string& text) {
  std::vector<uint8_t> record(text.size() + kTagOverhead, 0);
  common::StoreLe32(TagChecksum(text), &record[0]);
  common::StoreLe32(TAG_MAGIC, &record[4]);
  std::copy(text.begin(), text.end(), record.begin() + kTextOffset);
  return record;
}

// The text length is the record size less kTagOverhead; checks run from cheapest to costliest, and
// on any failure text stays empty because it was cleared first.
bool DecodeTagRecord(const std::vector<uint8_t>& record, std::string* text) {
  text->clear();
  if (record.size() < kTagOverhead || common::LoadLe32(&record[4]) != TAG_MAGIC) return false;
  size_t length = record.size() - kTagOverhead;
  auto text_begin = record.begin() + kTextOffset;
  // Every byte after the text must be zero, or the record is refused.
  for (auto rest = text_begin + length; rest != record.end(); ++rest) {
    if (*rest != 0) return false;
  }
  std::string found(text_begin, text_begin + length);
  if (found.find('\0') != std::string::npos) return false;
  if (common::LoadLe32(&record[0]) != TagChecksum(found)) return false;
  *text = found;
  return true;
}

TRTag::TRTag(platform::Env* env) : env_(env) {}

bool TRTag::WriteTag(const std::string& path, const std::string& text, bool compress,
                     bool scramble) {
  // Text with a NUL is refused because DecodeTagRecord would reject the stored record anyway.
  if (text.find('\0') != std::string::npos) return false;
  std::vector<uint8_t> record = EncodeTagRecord(text);
  return StoreTagRecord(path, record.data(), static_cast<uint32_t>(record.size()), compress,
                        scramble);
}

bool TRTag::StoreTagRecord(const std::string& path, const uint8_t* record, uint32_t length,
                           bool compress, bool scramble) {
  uint32_t attributes = env_->GetFileAttributes(path);
  // A missing program is not tagged: a new file under its name would pass
  // for a customised program.
  if (!platform::IsFileAttributes(attributes)) return false;
  // Declared before the try block, so the read-only bit is given back on every return, including
  // after a TFileError.
  WritableForNow writable(env_, path, attributes);
  if (writable.Failed()) return false;
  try {
    archive::TRDex container(path, "", 0, env_);
    if (!container.IsPresent()) return false;
    uint32_t start = 0, file_size = 0;
    // When no appended container is found, a new one is created after the file's file_size bytes
    // with the given store options and a random key; a size of zero refuses the tag.
    if (!container.FindAppended(&start, &file_size)) {
      if (file_size == 0) return false;
      container.SetKind(kTagContainerKind);
      container.SetStoreOptions(compress, scramble);
      container.SetRandomKey();
      if (!container.CreateAppended(file_size)) return false;
    }
    return container.PutRecord(RECORD_TAG, record, length, false);
  } catch (const archive::TFileError&) {
    return false;
  }
}

}  // namespace app
