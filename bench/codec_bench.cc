// Throughput and ratio of the block codec against zlib (level 9) and libbz2
// (900k blocks) on English text, an executable and random bytes, cut into
// 30,000-byte blocks (as packages store members) and as one 1 MiB block.
//
//   codec_bench [SECONDS_PER_MEASUREMENT]   (default 1)
//
// Every codec's output is decoded and compared with the input before it is
// timed; a mismatch ends the program with status 1.
#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "codec/compress.h"
#include "codec/decompress.h"
#include "support/host_file.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kSampleSize = 1 << 20;
constexpr size_t kPackageBlock = 30000;

// The first `limit` bytes of the file at `path` (fewer when it is shorter).
Bytes ReadFile(const std::filesystem::path& path, size_t limit) {
  Bytes bytes = test_support::ReadHostFile(path.string());
  if (bytes.size() > limit) bytes.resize(limit);
  return bytes;
}

// Licence texts, then package copyright files, up to 1 MiB of English.
Bytes EnglishText() {
  Bytes text;
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"/usr/share/common-licenses", "/usr/share/doc"}) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      std::string name = it->path().filename().string();
      if (it->is_regular_file(error) && (name == "copyright" || folder[11] == 'c')) {
        found.push_back(it->path());
      }
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  for (const auto& file : files) {
    if (text.size() >= kSampleSize) break;
    Bytes part = ReadFile(file, kSampleSize - text.size());
    text.insert(text.end(), part.begin(), part.end());
  }
  return text;
}

// The first 1 MiB of a large system executable, else of this program.
Bytes ExecutableSample(const char* self) {
  Bytes bytes = ReadFile("/usr/bin/cmake", kSampleSize);
  return bytes.size() == kSampleSize ? bytes : ReadFile(self, kSampleSize);
}

Bytes RandomBytes() {
  std::mt19937 random(2024);
  Bytes bytes(kSampleSize);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// One codec: compress a block into `out`, decompress `in` into `out` given
// the original size. Both return false on failure.
struct Codec {
  const char* name;
  std::function<bool(const Bytes&, Bytes*)> compress;
  std::function<bool(const Bytes&, size_t, Bytes*)> decompress;
};

std::vector<Codec> Codecs() {
  std::vector<Codec> codecs;
  codecs.push_back(
      {"ours",
       [](const Bytes& in, Bytes* out) {
         static codec::TRCompress compressor;
         std::unique_ptr<uint8_t[]> block;
         uint32_t length = 0;
         if (!compressor.Compress(in.data(), static_cast<uint32_t>(in.size()), &block, &length)) {
           return false;
         }
         out->assign(block.get(), block.get() + length);
         return true;
       },
       [](const Bytes& in, size_t, Bytes* out) {
         static codec::TRDecompress decompressor;
         std::unique_ptr<uint8_t[]> data;
         uint32_t length = 0;
         if (!decompressor.Decompress(in.data(), static_cast<uint32_t>(in.size()), &data,
                                      &length)) {
           return false;
         }
         out->assign(data.get(), data.get() + length);
         return true;
       }});
  codecs.push_back({"zlib -9",
                    [](const Bytes& in, Bytes* out) {
                      uLongf length = compressBound(in.size());
                      out->resize(length);
                      if (compress2(out->data(), &length, in.data(), in.size(), 9) != Z_OK) {
                        return false;
                      }
                      out->resize(length);
                      return true;
                    },
                    [](const Bytes& in, size_t size, Bytes* out) {
                      uLongf length = size;
                      out->resize(size);
                      return uncompress(out->data(), &length, in.data(), in.size()) == Z_OK &&
                             length == size;
                    }});
  codecs.push_back(
      {"bzip2 -9",
       [](const Bytes& in, Bytes* out) {
         unsigned int length = static_cast<unsigned int>(in.size() + in.size() / 100 + 600);
         out->resize(length);
         if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out->data()), &length,
                                      const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                                      static_cast<unsigned int>(in.size()), 9, 0, 30) != BZ_OK) {
           return false;
         }
         out->resize(length);
         return true;
       },
       [](const Bytes& in, size_t size, Bytes* out) {
         unsigned int length = static_cast<unsigned int>(size);
         out->resize(size);
         return BZ2_bzBuffToBuffDecompress(
                    reinterpret_cast<char*>(out->data()), &length,
                    const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                    static_cast<unsigned int>(in.size()), 0, 0) == BZ_OK &&
                length == size;
       }});
  return codecs;
}

// One timed job: work(c, i) runs codec c on block i.
using Work = std::function<void(size_t codec, size_t block)>;

// Runs work(c, i) for every codec c in 0 .. codecs - 1 and block i in
// 0 .. blocks - 1, round after round until `seconds` have passed (at least
// three rounds), and returns for each codec the MB/s (10^6 bytes per
// second) for the `bytes` input bytes of all blocks from the sum of each
// block's fastest run. Timing blocks one at a time lets most of them find a
// moment undisturbed by other load on the machine, which a pass over all of
// them seldom does, and taking the codecs in turn block by block gives each
// the same conditions.
std::vector<double> Throughputs(const Work& work, size_t codecs, size_t blocks, size_t bytes,
                                double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::vector<std::vector<double>> best(codecs, std::vector<double>(blocks, 1e30));
  for (int rounds = 0;
       rounds < 3 || std::chrono::duration<double>(Clock::now() - start).count() < seconds;
       ++rounds) {
    for (size_t i = 0; i < blocks; ++i) {
      for (size_t c = 0; c < codecs; ++c) {
        const auto before = Clock::now();
        work(c, i);
        best[c][i] =
            std::min(best[c][i], std::chrono::duration<double>(Clock::now() - before).count());
      }
    }
  }
  std::vector<double> rates;
  for (const std::vector<double>& times : best) {
    double total = 0;
    for (double time : times) total += time;
    rates.push_back(static_cast<double>(bytes) / total / 1e6);
  }
  return rates;
}

void Fail(const char* codec, const char* sample) {
  std::fprintf(stderr, "codec_bench: %s does not round-trip %s\n", codec, sample);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
  struct Sample {
    const char* name;
    Bytes data;
  };
  const Sample samples[] = {
      {"text", EnglishText()}, {"binary", ExecutableSample(argv[0])}, {"random", RandomBytes()}};
  const std::vector<Codec> codecs = Codecs();
  std::printf("%-7s %-9s %-13s %10s %12s %12s\n", "input", "blocks", "codec", "ratio", "comp MB/s",
              "decomp MB/s");
  for (const Sample& sample : samples) {
    for (size_t block_size : {kPackageBlock, kSampleSize}) {
      std::vector<Bytes> blocks;
      for (size_t at = 0; at < sample.data.size(); at += block_size) {
        size_t end = std::min(sample.data.size(), at + block_size);
        blocks.emplace_back(sample.data.begin() + at, sample.data.begin() + end);
      }
      // packed[c][i]: block i as codec c stores it.
      std::vector<std::vector<Bytes>> packed(codecs.size(), std::vector<Bytes>(blocks.size()));
      std::vector<size_t> packed_size(codecs.size(), 0);
      Bytes unpacked;
      for (size_t c = 0; c < codecs.size(); ++c) {
        for (size_t i = 0; i < blocks.size(); ++i) {
          if (!codecs[c].compress(blocks[i], &packed[c][i]) ||
              !codecs[c].decompress(packed[c][i], blocks[i].size(), &unpacked) ||
              unpacked != blocks[i]) {
            Fail(codecs[c].name, sample.name);
          }
          packed_size[c] += packed[c][i].size();
        }
      }
      Bytes scratch;
      const std::vector<double> comp =
          Throughputs([&](size_t c, size_t i) { codecs[c].compress(blocks[i], &scratch); },
                      codecs.size(), blocks.size(), sample.data.size(), seconds);
      const std::vector<double> decomp = Throughputs(
          [&](size_t c, size_t i) {
            codecs[c].decompress(packed[c][i], blocks[i].size(), &scratch);
          },
          codecs.size(), blocks.size(), sample.data.size(), seconds);
      for (size_t c = 0; c < codecs.size(); ++c) {
        std::printf("%-7s %-9s %-13s %9.1f%% %12.1f %12.1f\n", sample.name,
                    block_size == kPackageBlock ? "30000" : "1 MiB", codecs[c].name,
                    100.0 * packed_size[c] / sample.data.size(), comp[c], decomp[c]);
      }
    }
  }
  return 0;
}
