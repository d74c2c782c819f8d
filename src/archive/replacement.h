// TRReplacement: a new version of a file that takes the old one's place in
// one step, or never.
//
// The new version is written into a file of its own in the same folder (so
// that the last step is a rename on one volume), flushed to the disk, and
// renamed over the target. Until that rename the target is untouched;
// after it, the target is the complete new version. A failure at any point
// before removes the new file; a process that dies leaves the target as it
// was and, at worst, a file named "~dx" and six hex digits with ".tmp" in
// that folder. Replacing by rename also never writes through the old file:
// a hard or symbolic link at the target's name is replaced, and whatever it
// led to keeps its bytes.
#ifndef ARCHIVE_REPLACEMENT_H_
#define ARCHIVE_REPLACEMENT_H_

#include <string>

#include "archive/file.h"
#include "platform/env.h"

namespace archive {

class TRReplacement {
 public:
  // `env` is not owned and must outlive the object.
  explicit TRReplacement(platform::Env* env);
  // Abandons a replacement that was begun and not committed.
  ~TRReplacement();
  TRReplacement(const TRReplacement&) = delete;
  TRReplacement& operator=(const TRReplacement&) = delete;

  // Creates the new file, empty, beside `target` (which need not exist) and
  // opens it for writing. Throws TFileError when no new file can be made.
  void Begin(const std::string& target);
  // Copies every byte of the open `source` into the new file, from the
  // start, reading each piece back, and gives the new file `source`'s
  // attribute word. False when a piece does not read back as written;
  // throws TFileError when a call fails for good.
  bool CopyFrom(TRFile* source);
  // Copies every byte of the open `source` to the end of the new file, each
  // piece read back as CopyFrom does.
  bool Append(TRFile* source);
  // Writes `length` bytes of `data` at `position` of the new file and reads
  // them back into `check` (room for `length` bytes). False when they do not
  // read back as written; throws TFileError when a call fails for good.
  bool WriteAt(uint32_t position, const uint8_t* data, uint32_t length, uint8_t* check);
  // The new file, open for reading and writing while the replacement runs.
  TRFile& File() { return file_; }
  bool IsActive() const { return !path_.empty(); }
  const std::string& Target() const { return target_; }

  // Closes the new file, flushed to the disk first when `flush`, and
  // renames it to the target, replacing an existing target when
  // `replace_existing` (else an existing target fails the rename). The
  // target must not be held open. On failure the new file is removed and a
  // TFileError (FILE_ERR_WRITE, or the close's) naming the target is thrown.
  // Without the flush, a power cut soon after the rename may leave the
  // target short: only a new name that held nothing to lose does without.
  void Commit(bool replace_existing, bool flush);
  // Closes and removes the new file; never throws.
  void Abandon();

 private:
  // Copies `source` from its start to `position` of the new file.
  bool CopyTo(TRFile* source, uint32_t position);

  platform::Env* env_;
  TRFile file_;
  std::string target_;
  std::string path_;  // the new file; empty when no replacement runs
};

}  // namespace archive

#endif  // ARCHIVE_REPLACEMENT_H_
