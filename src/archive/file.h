// The archive's file handle. TRFile wraps one file with 32-bit positions and
// sizes, answers ordinary outcomes (no such file, end of file) with a boolean,
// and treats every other failure of the system as transient: the call is
// repeated under the retry policy of retry.h and, when every attempt fails,
// a TFileError is thrown. A full disk is not transient: it is raised at
// once. A read or write that did part of its work before it failed goes on
// from where it stopped, so no byte lands twice or in the wrong place. It also reads and sets the
// file time as a packed DOS date/time word in local time. All system access goes through a
// platform::Env (Env::Default() unless a test gives another).
#ifndef ARCHIVE_FILE_H_
#define ARCHIVE_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/env.h"

namespace archive {

// Categories of TFileError (there is no 0x26 category).
constexpr uint32_t FILE_ERR_OPEN = 0x22000000u;
constexpr uint32_t FILE_ERR_READ = 0x23000000u;
constexpr uint32_t FILE_ERR_WRITE = 0x24000000u;
constexpr uint32_t FILE_ERR_CLOSE = 0x25000000u;
constexpr uint32_t FILE_ERR_SEEK = 0x27000000u;

// Thrown by value when a file call fails for good.
class TFileError {
 public:
  TFileError(uint32_t category, platform::SysError system_error, std::string path = "")
      : category_(category), system_error_(system_error), path_(std::move(path)) {}
  uint32_t Category() const { return category_; }
  // The system error number of the last attempt.
  platform::SysError SystemError() const { return system_error_; }
  // The file the call was made on (empty when unknown), in the Env's text.
  const std::string& Path() const { return path_; }

 private:
  uint32_t category_;
  platform::SysError system_error_;
  std::string path_;
};

class TRFile {
 public:
  // `env` is not owned and must outlive the object.
  explicit TRFile(platform::Env* env = platform::Env::Default());
  // Closes an open handle; a failing close is ignored here, since a
  // destructor cannot report it.
  ~TRFile();
  TRFile(const TRFile&) = delete;
  TRFile& operator=(const TRFile&) = delete;

  // Opens `path`, closing any open handle first. A file with the read-only
  // attribute is always opened read-only. Returns false, at once, when the
  // file does not exist and is not to be created; throws FILE_ERR_OPEN when
  // every attempt fails otherwise.
  bool Open(const std::string& path, bool read_only, bool create);
  // Whether `path` can be opened for reading; leaves the object closed.
  bool CanOpen(const std::string& path);
  bool OpenReadOnly(const std::string& path);
  bool OpenReadWrite(const std::string& path);
  // Creates or truncates `path` (unless it is read-only, see Open).
  bool Create(const std::string& path);
  // Creates `path`, which must not exist yet: false at once when it does.
  bool CreateNew(const std::string& path);
  // True at once when nothing is open; a failing close throws FILE_ERR_CLOSE
  // and leaves the object closed all the same.
  bool Close();

  // False when nothing is open; throws FILE_ERR_SEEK when every attempt
  // fails (a negative resulting position included). `position` may be null.
  bool Seek(int32_t distance, platform::SeekOrigin origin, uint32_t* position);
  bool SeekFromStart(int32_t distance, uint32_t* position);
  bool SeekFromEnd(int32_t distance, uint32_t* position);
  // True also for a short read at end of file; throws FILE_ERR_READ.
  bool Read(void* buffer, uint32_t count, uint32_t* read);
  // Throws FILE_ERR_WRITE; at once when the disk is full.
  bool Write(const void* buffer, uint32_t count, uint32_t* written);
  // Writes what was written through to the disk; throws FILE_ERR_WRITE.
  bool Sync();
  // These four report a failure as false, without retries.
  bool GetSize(uint32_t* size);
  bool GetDosTime(uint32_t* dos_time);
  bool SetDosTime(uint32_t dos_time);
  // How many names (hard links) the file has.
  bool GetLinkCount(uint32_t* count);

  // 0 for an empty path.
  uint32_t GetAttributes(const std::string& path);
  bool SetAttributes(const std::string& path, uint32_t attributes);

  bool IsOpen() const { return handle_ != nullptr; }
  // Whether the last open succeeded (a later close does not clear it).
  bool Opened() const { return opened_; }
  // The path of the current open; empty when closed.
  const std::string& Name() const { return name_; }
  // 0 after a success; after a final failure the system error with the
  // category in its top bits; after a missing file, its system error.
  uint32_t LastError() const { return last_error_; }
  // The attribute word read at the start of the last open.
  uint32_t Attributes() const { return attributes_; }
  platform::Env* Env() const { return env_; }

 private:
  bool OpenIn(const std::string& path, platform::OpenMode mode);
  // Records the final failure of a retried call on `path` and throws it.
  [[noreturn]] void Raise(uint32_t category, platform::SysError error, const std::string& path);

  platform::Env* env_;
  std::unique_ptr<platform::FileHandle> handle_;
  std::string name_;
  bool opened_ = false;
  uint32_t last_error_ = 0;
  uint32_t attributes_ = 0;
};

}  // namespace archive

#endif  // ARCHIVE_FILE_H_
