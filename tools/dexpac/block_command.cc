// dexpac block: the compressed-block format on whole files.
//
//   dexpac block compress IN OUT     IN's bytes as one compressed block
//   dexpac block decompress IN OUT   a compressed block back to its bytes;
//                                    a file without the block magic is
//                                    copied as it is, as the format says
#include <memory>

#include "codec/compress.h"
#include "codec/decompress.h"
#include "dexpac/commands.h"

namespace dexpac {
namespace {

const char kBlockHelp[] =
    "Usage: dexpac block compress IN OUT\n"
    "       dexpac block decompress IN OUT\n"
    "\n"
    "Converts a whole file (up to 1 GiB) to or from the compressed-block format\n"
    "that packages use for their records. decompress copies a file that does not\n"
    "begin with the block magic unchanged.\n";

int Compress(const std::string& in_path, const std::string& out_path) {
  std::vector<uint8_t> input;
  std::string error;
  if (!ReadWholeFile(in_path, &input, &error)) return Fail(error);
  codec::TRCompress compressor;
  std::unique_ptr<uint8_t[]> block;
  uint32_t length = 0;
  if (!compressor.Compress(input.data(), static_cast<uint32_t>(input.size()), &block, &length)) {
    return Fail("'" + in_path + "' is too large to compress in memory");
  }
  if (!WriteWholeFile(out_path, block.get(), length, &error)) return Fail(error);
  return kExitSuccess;
}

int Decompress(const std::string& in_path, const std::string& out_path) {
  std::vector<uint8_t> block;
  std::string error;
  if (!ReadWholeFile(in_path, &block, &error)) return Fail(error);
  codec::TRDecompress decompressor;
  decompressor.SetMaxOutputLength(kMaxFileSize);
  std::unique_ptr<uint8_t[]> output;
  uint32_t length = 0;
  if (!decompressor.Decompress(block.data(), static_cast<uint32_t>(block.size()), &output,
                               &length)) {
    return Fail("'" + in_path + "' is not a decodable block (damaged, or over 1 GiB)");
  }
  if (!WriteWholeFile(out_path, output.get(), length, &error)) return Fail(error);
  return kExitSuccess;
}

}  // namespace

int RunBlockCommand(const Args& args) {
  if (IsHelp(args)) {
    Print(kBlockHelp);
    return kExitSuccess;
  }
  if (args.empty()) return UsageError("block needs a subcommand", "block --help");
  const std::string& verb = args[0];
  if (verb != "compress" && verb != "decompress") {
    return UsageError("unknown block subcommand '" + verb + "'", "block --help");
  }
  if (args.size() != 3) return UsageError("block " + verb + " needs IN and OUT", "block --help");
  return Guarded([&] {
    return verb == "compress" ? Compress(args[1], args[2]) : Decompress(args[1], args[2]);
  });
}

}  // namespace dexpac
