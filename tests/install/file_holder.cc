// file_holder: a small Windows program for the uninstaller's tests under
// Wine. It holds a file open, as a program that uses it would, until told
// to stop:
//
//   file_holder HELD READY STOP
//
// opens HELD for reading and writing (other programs may read it, but not
// write, rename or delete it; "-" holds nothing, for a copy of this program
// that stands in for a running console program), writes the file READY,
// then waits until the file STOP exists, closes HELD and ends.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/env.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  platform::Env* env = platform::Env::Default();
  std::unique_ptr<platform::FileHandle> held;
  if (std::string(argv[1]) != "-" &&
      env->OpenFile(argv[1], platform::OpenMode::kReadWrite, &held) != platform::kErrorSuccess) {
    return 3;
  }
  std::unique_ptr<platform::FileHandle> ready;
  if (env->OpenFile(argv[2], platform::OpenMode::kCreateAlways, &ready) !=
      platform::kErrorSuccess) {
    return 4;
  }
  ready->Close();
  // Five minutes at most, so that a test that dies does not leave it behind.
  for (int i = 0; i < 3000 && env->GetFileAttributes(argv[3]) == platform::kInvalidAttributes;
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (held) held->Close();
  return 0;
}
