// Removing and setting aside single files, the way both the install and the
// uninstaller need it. A file that cannot be deleted because it is in use
// (a running program, say) can usually still be renamed: it is then set
// aside under a name of its own beside it, so that its own name is free for
// a new file at once and only the set-aside copy is left to a later
// deletion.
#ifndef INSTALL_FILE_REMOVAL_H_
#define INSTALL_FILE_REMOVAL_H_

#include <string>

#include "platform/env.h"

namespace install {

// Set-aside copies are named `path` + ".~del", or + ".~del2" ... ".~del9"
// when that name is taken; a package being changed is worked on as a copy
// named `path` + ".~new". True for either kind of name (letter case
// ignored): files of the engine's own that an interrupted run may leave.
bool IsLeftoverName(const std::string& name);

// The name of the working copy of `path`.
std::string WorkingCopyName(const std::string& path);

// Deletes the file `path`; a read-only one is made writable first (and
// read-only again when it still cannot be deleted). A missing file is
// kErrorFileNotFound or kErrorPathNotFound.
platform::SysError DeleteFileNow(platform::Env* env, const std::string& path);

// True for the results of DeleteFileNow that leave no file behind.
bool IsGone(platform::SysError error);

// Renames the file `path` to a free set-aside name beside it, given in
// `*aside`. Fails when it does not exist, cannot be renamed, or all nine
// names are taken.
platform::SysError SetAside(platform::Env* env, const std::string& path, std::string* aside);

}  // namespace install

#endif  // INSTALL_FILE_REMOVAL_H_
