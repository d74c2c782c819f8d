// Texts and paths on posix: full paths start at the root, and the console
// reads the same encoding as everything else.
#include "platform/text.h"

namespace platform {

bool IsFullPath(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

bool ToConsoleCodePage(const std::string& ansi, std::string* console) {
  *console = ansi;
  return true;
}

}  // namespace platform
