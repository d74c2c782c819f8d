// Path and folder helpers of the language module.
#include "lang/folders.h"

#include "common/code_page_bytes.h"

namespace lang {

std::string ExtractFilePath(std::string_view path) {
  const size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

bool ForceDirectories(platform::Env* env, const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && common::IsPathSeparator(path.back())) path.pop_back();
  // A drive ("C:") or the root needs no creating.
  if (path.empty() || path.back() == ':') return true;
  if (platform::FolderExists(env, path)) return true;
  const std::string parent = ExtractFilePath(path);
  if (!parent.empty() && !ForceDirectories(env, parent)) return false;
  env->CreateDirectory(path);
  return platform::FolderExists(env, path);
}

}  // namespace lang
