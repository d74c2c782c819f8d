// Storing members into installed packages; see package_store.h.
#include "install/package_store.h"

#include "archive/dex_pac.h"
#include "install/file_removal.h"

namespace install {
namespace {

// Adds `members` to the package file `path`, replacing items of the same
// names, and closes it.
bool AddToPackage(platform::Env* env, const std::string& path,
                  const std::vector<PackageMember>& members) {
  try {
    archive::TRDexPac package(path, "", env);
    if (!package.IsPresent() || !package.OpenUpdate()) return false;
    for (const PackageMember& member : members) {
      if (package.HasItem(member.name) && !package.DeleteItem(member.name)) return false;
      if (!package.AddMember(member.source, member.name, member.target, 0)) return false;
    }
    return package.Close();
  } catch (const archive::TFileError&) {
    return false;
  }
}

}  // namespace

bool StoreMembers(platform::Env* env, InstallJournal* journal, const std::string& package_path,
                  const std::vector<PackageMember>& members) {
  uint32_t attributes = env->GetFileAttributes(package_path);
  if (!platform::IsFileAttributes(attributes)) return false;
  const std::string work = WorkingCopyName(package_path);
  journal->TrackTemporary(work);
  // The copy takes the file's attributes; a read-only one could not be
  // changed.
  if (env->CopyFile(package_path, work, false) != platform::kErrorSuccess ||
      env->SetFileAttributes(work, platform::kAttributeNormal) != platform::kErrorSuccess ||
      !AddToPackage(env, work, members)) {
    DeleteFileNow(env, work);
    return false;
  }
  bool read_only = (attributes & platform::kAttributeReadOnly) != 0;
  if (read_only &&
      env->SetFileAttributes(package_path, platform::kAttributeNormal) != platform::kErrorSuccess) {
    env->DeleteFile(work);
    return false;
  }
  if (env->MoveFile(work, package_path, platform::kMoveReplaceExisting) !=
      platform::kErrorSuccess) {
    if (read_only) env->SetFileAttributes(package_path, attributes);
    env->DeleteFile(work);
    return false;
  }
  if (read_only) env->SetFileAttributes(package_path, attributes);
  return true;
}

}  // namespace install
