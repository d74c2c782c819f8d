// A fresh folder below the Env's TempPath() for one test, removed with every
// file named through Path() when the object is destroyed.
#ifndef SUPPORT_TEMP_FOLDER_H_
#define SUPPORT_TEMP_FOLDER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace test_support {

// The whole content of the file at `path`, read through `env` (empty when
// unreadable).
std::vector<uint8_t> ReadWholeFile(platform::Env* env, const std::string& path);

// Creates or truncates the file at `path` and writes `size` bytes from
// `bytes` to it through `env`; true when all of it was written and closed.
bool WriteWholeFile(platform::Env* env, const std::string& path, const void* bytes, size_t size);

class TempFolder {
 public:
  explicit TempFolder(platform::Env* env = platform::Env::Default());
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder itself, without a trailing separator.
  const std::string& Folder() const { return folder_; }
  // The path of `name` inside the folder; the file is deleted at the end.
  std::string Path(const std::string& name);
  // Writes `bytes` to a new file `name` and returns its path.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
  // The whole content of the file at `path` (empty when unreadable).
  std::vector<uint8_t> ReadFile(const std::string& path);

 private:
  platform::Env* env_;
  std::string folder_;
  std::vector<std::string> files_;
};

}  // namespace test_support

#endif  // SUPPORT_TEMP_FOLDER_H_
