// The dictionary file: splitting it into window blocks, and reading it.
#include "lang/dictionary.h"

#include <vector>

#include "archive/file.h"
#include "archive/whole_file.h"

namespace lang {
namespace {

// The window name of a block line "[Name]", or empty for any other line.
std::string_view BlockName(std::string_view line) {
  if (line.size() < 3 || line.front() != '[' || line.back() != ']' ||
      line.find(kLangDelim) != std::string_view::npos) {
    return {};
  }
  return line.substr(1, line.size() - 2);
}

}  // namespace

Dictionary ParseDictionary(std::string_view bytes) {
  Dictionary dictionary;
  std::string_view name;  // window of the current block; empty before the first
  size_t block_begin = 0;
  auto close_block = [&](size_t block_end) {
    if (name.empty()) return;
    dictionary[std::string(name)].Merge(
        ParseLangTable(bytes.substr(block_begin, block_end - block_begin)));
  };
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const size_t line_begin = bytes.size() - rest.size();
    const std::string_view next = BlockName(TakeLine(&rest));
    if (next.empty()) continue;
    close_block(line_begin);
    name = next;
    block_begin = bytes.size() - rest.size();
  }
  close_block(bytes.size());
  return dictionary;
}

bool ReadDictionaryFile(platform::Env* env, const std::string& path, std::string* bytes) {
  bytes->clear();
  // Through the archive's file layer: a dictionary just extracted is what a
  // virus scanner holds for a moment, and the file layer retries a refused
  // open or read under its retry policy before it gives up.
  try {
    archive::TRFile file(env);
    std::vector<uint8_t> read;
    const bool ok = archive::ReadWholeFile(&file, path, kMaxDictionaryBytes, &read) ==
                    archive::WholeFileError::kNone;
    file.Close();
    if (ok) bytes->assign(read.begin(), read.end());
    return ok;
  } catch (const archive::TFileError&) {
    bytes->clear();
    return false;
  }
}

}  // namespace lang
