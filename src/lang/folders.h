// Path and folder helpers the language module needs on top of the Env:
// the folder part of a path and folder creation with all missing parents. Paths use "\" as
// separator; "/" is accepted as well.
#ifndef LANG_FOLDERS_H_
#define LANG_FOLDERS_H_

#include <string>
#include <string_view>

#include "platform/env.h"

namespace lang {

// The folder part of `path` with its trailing separator (everything up to
// and including the last "\", "/" or ":"); empty when there is none.
std::string ExtractFilePath(std::string_view path);

// Creates the folder `folder` (with or without a trailing separator) and all
// its missing parents. Returns true when the folder exists afterwards.
bool ForceDirectories(platform::Env* env, const std::string& folder);

}  // namespace lang

#endif  // LANG_FOLDERS_H_
