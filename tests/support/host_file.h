// The whole content of a file of the build machine named by a path of its
// own (a fixture, a built file, a corpus entry), read with the standard
// library: for test programs, benchmarks and the fuzz replay driver, which
// read what the build left beside them rather than what a program under
// test sees through its Env.
#ifndef SUPPORT_HOST_FILE_H_
#define SUPPORT_HOST_FILE_H_

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

// Reads all of `path` into *bytes; false (and *bytes empty) when it cannot
// be opened or read.
inline bool ReadHostFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) bytes->clear();
  return !in.bad();
}

// The whole content of `path`, empty when unreadable.
inline std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  ReadHostFile(path, &bytes);
  return bytes;
}

}  // namespace test_support

#endif  // SUPPORT_HOST_FILE_H_
