// TRTag: the customisation tag of an installed program. The update run
// writes the text that followed "/update=" into the console and
// administrator programs as record RECORD_TAG of the container appended to
// each program file (a container is appended when the file has none), where
// the installed programs read it back.
//
// Tag record, little-endian, n + 12 bytes for a text of n bytes:
//   0  4      TagChecksum(text)
//   4  4      TAG_MAGIC
//   8  n + 1  the text and a zero byte
//   9 + n  3  zero bytes
// The layout is also in docs/update.md.
#ifndef APP_TR_TAG_H_
#define APP_TR_TAG_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace app {

constexpr uint32_t TAG_MAGIC = 0x78AB56EFu;
// The container record that holds the tag.
constexpr int32_t RECORD_TAG = -16;
// Kind of the container the tag writer appends to a program without one.
constexpr int16_t kTagContainerKind = 86;
// Bytes a tag record has beside its text.
constexpr size_t kTagOverhead = 12;

// The case-blind name hash of `text` (install::HashName), or 1 when that
// is 0, so that a checksum is never 0.
uint32_t TagChecksum(const std::string& text);

// The tag record of `text`. `text` must not hold a zero byte.
std::vector<uint8_t> EncodeTagRecord(const std::string& text);
// Reads the text of the tag record `record`. False when the bytes are not a
// tag record: too short, another magic, no zero byte after the text, bytes
// after it missing or not zero, or a checksum that does not match the text.
bool DecodeTagRecord(const std::vector<uint8_t>& record, std::string* text);

class TRTag {
 public:
  // `env` is not owned and must outlive the object.
  explicit TRTag(platform::Env* env = platform::Env::Default());

  // Writes the tag record of `text` into the program file `path` (see
  // StoreTagRecord). False for a text holding a zero byte, which could not
  // be read back.
  bool WriteTag(const std::string& path, const std::string& text, bool compress, bool scramble);

  // Stores the `length` bytes of `record` as record RECORD_TAG of the
  // container at the end of the existing file `path`, replacing an earlier
  // one; a file without a container gets a new one appended (kind 86, the
  // given store options, a fresh key). True when the record was written.
  // The bytes before the container and the file's attributes stay as they
  // were: a read-only file is made writable for the write only. A missing
  // file, a folder and an empty file are not tagged (false, nothing
  // created). File-layer errors give false.
  bool StoreTagRecord(const std::string& path, const uint8_t* record, uint32_t length,
                      bool compress, bool scramble);

 private:
  platform::Env* env_;
};

}  // namespace app

#endif  // APP_TR_TAG_H_
