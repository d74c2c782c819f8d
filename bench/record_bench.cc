// Throughput of container records against a plain file copy of the same
// bytes, in the same run, through the same Env.
//
//   record_bench [MEGABYTES]   (default 8)
//
// The data (incompressible random bytes, and compressible text) is cut into
// records of 30,000 bytes (the package's block size) and of 1,000 bytes,
// written into a new container under the store flags 0 (plain), 1 (scrambled)
// and 9 (compressed and scrambled, the default) and read back, and each
// figure is the best of three runs. Flag 0 against the plain copy shows what
// the format's write-through costs: after every record the header, the whole
// record table and the trailer are written again, so the bytes written per
// record grow with the number of records. Every record read back is compared
// with what was written; a mismatch ends the program with status 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "archive/dex.h"
#include "archive/file.h"
#include "platform/env.h"

namespace {

using Bytes = std::vector<uint8_t>;
using archive::TRDex;
using archive::TRFile;

Bytes RandomData(size_t size) {
  std::mt19937 random(1);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

Bytes TextData(size_t size) {
  static const char* const kWords[] = {
      "the ",     "console ", "installs ", "files ", "into ", "its ",  "folder, ", "and ",
      "records ", "each ",    "step ",     "in ",    "a ",    "log. ", "Setup ",   "ends.\n"};
  std::mt19937 random(2);
  Bytes bytes;
  while (bytes.size() < size) {
    const char* word = kWords[random() % 16];
    bytes.insert(bytes.end(), word, word + strlen(word));
  }
  bytes.resize(size);
  return bytes;
}

// Seconds of the fastest of three runs of `run`.
double Best(const std::function<void()>& run) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    run();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void Fail(const char* what) {
  std::fprintf(stderr, "record_bench: %s\n", what);
  std::exit(1);
}

struct Figures {
  double write_mbps;
  double read_mbps;
  uint32_t file_size;
};

Figures PlainCopy(const std::string& path, const Bytes& data, size_t record) {
  Figures figures{};
  double mb = data.size() / 1e6;
  figures.write_mbps = mb / Best([&] {
                         TRFile file;
                         if (!file.Create(path)) Fail("cannot create the copy");
                         for (size_t at = 0; at < data.size(); at += record) {
                           uint32_t written = 0;
                           uint32_t n = static_cast<uint32_t>(std::min(record, data.size() - at));
                           file.Write(data.data() + at, n, &written);
                         }
                         file.GetSize(&figures.file_size);
                         file.Close();
                       });
  Bytes back(data.size());
  figures.read_mbps = mb / Best([&] {
                        TRFile file;
                        if (!file.OpenReadOnly(path)) Fail("cannot open the copy");
                        for (size_t at = 0; at < data.size(); at += record) {
                          uint32_t read = 0;
                          uint32_t n = static_cast<uint32_t>(std::min(record, data.size() - at));
                          file.Read(back.data() + at, n, &read);
                        }
                        file.Close();
                      });
  if (back != data) Fail("the copy differs");
  return figures;
}

Figures Container(const std::string& path, const Bytes& data, size_t record, uint32_t flags) {
  Figures figures{};
  double mb = data.size() / 1e6;
  figures.write_mbps = mb / Best([&] {
                         platform::Env::Default()->DeleteFile(path);
                         TRDex dex(path);
                         dex.SetStoreFlags(flags);
                         int32_t id = 3;
                         for (size_t at = 0; at < data.size(); at += record) {
                           uint32_t n = static_cast<uint32_t>(std::min(record, data.size() - at));
                           if (!dex.WriteRecord(id++, data.data() + at, n))
                             Fail("a record write failed");
                         }
                         dex.CloseFile();
                       });
  Bytes back(data.size());
  figures.read_mbps = mb / Best([&] {
                        TRDex dex(path);
                        int32_t id = 3;
                        for (size_t at = 0; at < data.size(); at += record) {
                          uint32_t n = static_cast<uint32_t>(std::min(record, data.size() - at));
                          if (!dex.ReadRecord(id++, back.data() + at, &n))
                            Fail("a record read failed");
                        }
                        dex.CloseFile();
                      });
  if (back != data) Fail("a record read back differs");
  TRFile file;
  file.OpenReadOnly(path);
  file.GetSize(&figures.file_size);
  return figures;
}

void Print(const char* data_name, size_t record, const char* mode, const Figures& f,
           size_t data_size) {
  std::printf("%-14s %7zu  %-22s %9.1f %9.1f %10.3f\n", data_name, record, mode, f.write_mbps,
              f.read_mbps, static_cast<double>(f.file_size) / data_size);
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
  if (megabytes == 0) megabytes = 8;
  platform::Env* env = platform::Env::Default();
  std::string folder = env->TempPath() + "record_bench_" + std::to_string(env->Now());
  if (env->CreateDirectory(folder) != 0) Fail("cannot create a scratch folder");
  std::string copy_path = folder + "\\copy.bin";
  std::string dex_path = folder + "\\bench.dex";

  std::printf("%zu MB per data set, best of 3 runs; file size relative to the data\n", megabytes);
  std::printf("%-14s %7s  %-22s %9s %9s %10s\n", "data", "record", "store", "write MB/s",
              "read MB/s", "file/data");
  struct DataSet {
    const char* name;
    Bytes bytes;
  } sets[] = {{"incompressible", RandomData(megabytes << 20)}, {"text", TextData(megabytes << 20)}};
  for (const DataSet& set : sets) {
    for (size_t record : {size_t{30000}, size_t{1000}}) {
      // Small records are measured on a sixteenth of the data: each write
      // rewrites the whole table, so their cost grows with the square.
      Bytes data(set.bytes.begin(),
                 set.bytes.begin() + (record < 30000 ? set.bytes.size() / 16 : set.bytes.size()));
      Print(set.name, record, "plain file copy", PlainCopy(copy_path, data, record), data.size());
      Print(set.name, record, "container, flags 0", Container(dex_path, data, record, 0),
            data.size());
      Print(set.name, record, "container, flags 1",
            Container(dex_path, data, record, archive::STORE_SCRAMBLE), data.size());
      Print(set.name, record, "container, flags 9",
            Container(dex_path, data, record, archive::kDefaultStoreFlags), data.size());
    }
  }
  env->DeleteFile(copy_path);
  env->DeleteFile(dex_path);
  env->RemoveDirectory(folder);
  return 0;
}
