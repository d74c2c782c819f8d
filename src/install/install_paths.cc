// Path texts of the installation engine; see install_paths.h.
#include "install/install_paths.h"

#include <cstring>
#include <vector>

#include "common/ascii_case.h"
#include "common/code_page_bytes.h"
#include "install/install_names.h"
#include "platform/text.h"

namespace install {
namespace {

using common::IsPathSeparator;

// Characters no file or folder name may hold, besides the separators and
// the control characters.
bool IsForbiddenInName(unsigned char c) {
  return c < 0x20 || std::strchr("<>:\"|?*", c) != nullptr;
}

// The parts of `path` between separators, in order; a leading drive or
// UNC prefix is part of the first ones.
std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (IsPathSeparator(c)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// True for a name the system takes as a device whatever its extension.
bool IsDeviceName(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"}) {
    if (SameName(stem, device)) return true;
  }
  return stem.size() == 4 &&
         (SameName(stem.substr(0, 3), "COM") || SameName(stem.substr(0, 3), "LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

bool FitsPath(const std::string& path) { return path.size() < kMaxPath; }

std::string WithSeparator(const std::string& folder) {
  if (!folder.empty() && IsPathSeparator(folder.back())) return folder;
  return folder + "\\";
}

std::string WithoutSeparator(std::string folder) {
  while (folder.size() > 3 && IsPathSeparator(folder.back())) folder.pop_back();
  return folder;
}

std::string ParentFolder(const std::string& path) {
  if (path.size() <= 3) return path;
  size_t end = path.size() - 1;  // drop the last character
  while (end > 0 && !IsPathSeparator(path[end - 1])) --end;
  return end == 0 ? path : path.substr(0, end);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (common::AsciiLower(a[i]) != common::AsciiLower(b[i])) return false;
  }
  return true;
}

bool IsProductFolder(const std::string& folder) {
  if (!platform::IsFullPath(folder) || !FitsPath(folder)) return false;
  std::string trimmed = folder;
  if (IsPathSeparator(trimmed.back())) trimmed.pop_back();
  std::vector<std::string> parts = PathParts(trimmed);
  // The parts that name the root are not folder names: a drive ("C:"), the
  // empty parts and the server and share of a UNC path, or the empty part
  // before a posix root.
  size_t first = 0;
  if (trimmed.size() >= 2 && trimmed[1] == ':') {
    first = 1;
  } else if (trimmed.size() >= 2 && IsPathSeparator(trimmed[0]) && IsPathSeparator(trimmed[1])) {
    first = 4;
  } else if (IsPathSeparator(trimmed[0])) {
    first = 1;
  }
  if (parts.size() < first + 2) return false;
  if (!SameName(parts[parts.size() - 2], kMakerFolder) || !SameName(parts.back(), kProductFolder)) {
    return false;
  }
  for (size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty() || part == "." || part == "..") return false;
    for (unsigned char c : part) {
      if (IsForbiddenInName(c)) return false;
    }
  }
  return true;
}

std::string ShortcutFileName(const std::string& name, uint32_t code_page) {
  std::string kept;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (common::IsLeadByte(code_page, c)) {
      // A lead byte without its second byte is dropped.
      if (i + 1 < name.size()) kept.append(name, i, 2);
      ++i;
    } else if (!IsForbiddenInName(c) && !IsPathSeparator(static_cast<char>(c))) {
      kept += static_cast<char>(c);
    }
  }
  size_t begin = kept.find_first_not_of(' ');
  if (begin == std::string::npos) return kProductFolder;
  kept.erase(0, begin);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == '.')) kept.pop_back();
  if (kept.empty() || IsDeviceName(kept)) return kProductFolder;
  return kept;
}

}  // namespace install
