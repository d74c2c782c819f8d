// The argument recorder of the update-run tests under Wine: stands in for
// the administrator program and writes the arguments its C runtime read from
// its command line, one a line, to the file argv[0] + ".args", so that a
// test sees what a started program receives.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 1) return 1;
  std::FILE* record = std::fopen((std::string(argv[0]) + ".args").c_str(), "wb");
  if (record == nullptr) return 1;
  for (int i = 0; i < argc; ++i) std::fprintf(record, "%s\n", argv[i]);
  return std::fclose(record) == 0 ? 0 : 1;
}
