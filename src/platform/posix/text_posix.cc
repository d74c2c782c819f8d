// Texts and paths on posix: full paths start at the root, texts are UTF-8
// (no byte of a multi-byte character is below 0x80, so none is taken for a
// separator) and the console reads the same encoding.
#include "platform/text.h"

namespace platform {

bool IsFullPath(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

bool IsLeadByte(unsigned char) { return false; }

bool ToConsoleCodePage(const std::string& ansi, std::string* console) {
  *console = ansi;
  return true;
}

}  // namespace platform
