// Replays fuzz inputs without libFuzzer: every file in the folders (or the
// files) named on the command line goes once through the target's
// LLVMFuzzerTestOneInput. The native test build links each fuzz target with
// this driver and runs it over the target's corpus, so an input that once
// crashed a reader keeps being checked by every test run, with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/host_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool Replay(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  if (!test_support::ReadHostFile(path.string(), &bytes)) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.string().c_str());
    return false;
  }
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path root(argv[i]);
    if (!std::filesystem::is_directory(root)) {
      if (!Replay(root)) return 1;
      ++replayed;
      continue;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      if (!Replay(entry.path())) return 1;
      ++replayed;
    }
  }
  std::printf("replay: %zu inputs, no failure\n", replayed);
  return replayed > 0 ? 0 : 1;
}
