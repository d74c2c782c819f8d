// Fuzz target: arbitrary bytes opened as a package, listed, and every member
// extracted into a folder given as the destination and, when its target
// begins with a bracket, also to that target with every macro folder
// pointing at the same folder (other targets would name the current folder,
// which is the fuzzer's own). Nothing may be written outside that folder,
// and nothing may crash or hang. File-layer errors (a short file, a missing
// folder) are expected and caught; a fake fast clock keeps their retries
// cheap.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/dex_pac.h"
#include "support/sandbox_env.h"

namespace {

namespace fs = std::filesystem;

// The sandbox: ROOT/pkg.bin is the input and ROOT/out receives members. ROOT
// lies two folders below its own private top, so an escape of up to three
// levels still lands inside what is checked.
struct Sandbox {
  Sandbox() {
    top = fs::temp_directory_path() / ("fuzz_package_" + std::to_string(getpid()));
    root = top / "a" / "b";
    out = root / "out";
    fs::create_directories(out);
    env.windows_folder = out.string();
    env.system_folder = out.string();
    env.SetNow(0);
  }
  ~Sandbox() {
    std::error_code ignored;
    fs::remove_all(top, ignored);
  }
  fs::path top, root, out;
  test_support::SandboxEnv env;
};

void Extract(archive::TRDexPac* pac, size_t index, const std::string& destination) {
  try {
    pac->ExtractAt(index, destination);
  } catch (const archive::TFileError&) {
  }
}

// Aborts unless every path below the top is the input, a folder on the way
// to it, or lies inside the out folder; then empties the out folder.
void CheckAndClean(const Sandbox& box) {
  const std::string out = box.out.string() + "/";
  for (const auto& entry : fs::recursive_directory_iterator(box.top)) {
    const fs::path& path = entry.path();
    if (path == box.root / "pkg.bin" || path == box.root || path == box.root.parent_path() ||
        path == box.out || path.string().compare(0, out.size(), out) == 0) {
      continue;
    }
    std::fprintf(stderr, "written outside the folder: %s\n", path.c_str());
    std::abort();
  }
  for (const auto& entry : fs::directory_iterator(box.out)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(entry.path());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Sandbox box;
  const std::string package = (box.root / "pkg.bin").string();
  if (FILE* file = std::fopen(package.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  try {
    archive::TRDexPac pac(package, "", &box.env);
    pac.SetInstallFolder(box.out.string());
    if (pac.OpenRead()) {
      for (size_t i = 0; i < pac.ItemCount(); ++i) {
        uint64_t packed = 0;
        pac.PackedSize(i, &packed);
        pac.HasItem(pac.Item(i).NameText());
        Extract(&pac, i, box.out.string() + "/");
        if (pac.Item(i).TargetDir[0] == '[') Extract(&pac, i, "");
      }
    }
  } catch (const archive::TFileError&) {
  }
  CheckAndClean(box);
  return 0;
}
