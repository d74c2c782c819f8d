// Failure messages and whole-file input and output for the dexpac commands.
#include "dexpac/cli.h"

#include <fstream>
#include <iostream>

namespace dexpac {

int Fail(const std::string& message) {
  std::cerr << "dexpac: " << message << "\n";
  return kExitFailure;
}

int UsageError(const std::string& message, const std::string& help) {
  std::cerr << "dexpac: " << message << "; see 'dexpac " << help << "'\n";
  return kExitUsage;
}

bool IsHelp(const Args& args) {
  return args.size() == 1 && (args[0] == "--help" || args[0] == "-h");
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* data, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open '" + path + "'";
    return false;
  }
  data->clear();
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    if (data->size() + static_cast<size_t>(in.gcount()) > kMaxFileSize) {
      *error = "'" + path + "' is too large (over 1 GiB)";
      return false;
    }
    data->insert(data->end(), chunk, chunk + in.gcount());
  }
  if (!in.eof()) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, const uint8_t* data, uint32_t size,
                    std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(data), size);
  if (out) out.close();
  if (!out) {
    *error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace dexpac
