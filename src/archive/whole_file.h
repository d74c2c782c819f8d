// A whole file read in one go through the file layer, so that a file
// another program holds for a moment (a virus scanner looking at a file just
// written) is retried under the retry policy like every other archive read.
// The one reader of whole files for the program and its tools.
#ifndef ARCHIVE_WHOLE_FILE_H_
#define ARCHIVE_WHOLE_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "archive/file.h"

namespace archive {

// Why ReadWholeFile gave up.
enum class WholeFileError {
  kNone,
  kCannotOpen,  // not opened, or its size not read: file->LastError() says why
  kTooLarge,    // larger than the limit given
  kChanged,     // fewer bytes than its size could be read: it changed meanwhile
};

// Opens `path` read-only with `file` (which must have nothing open) and reads
// all of it into *bytes, at most `max_size` bytes; *bytes is empty on
// failure. The file stays open for the caller to close. Throws TFileError as
// TRFile does when every retry of a read fails.
WholeFileError ReadWholeFile(TRFile* file, const std::string& path, uint32_t max_size,
                             std::vector<uint8_t>* bytes);

}  // namespace archive

#endif  // ARCHIVE_WHOLE_FILE_H_
