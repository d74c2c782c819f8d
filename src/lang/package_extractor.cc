// The package reader of the language module.
#include "lang/package_extractor.h"

#include "archive/dex_pac.h"
#include "archive/file.h"

namespace lang {

bool ExtractPackageMember(platform::Env* env, const std::string& package_path,
                          const std::string& name, const std::string& folder) {
  try {
    archive::TRDexPac package(package_path, "", env);
    if (!package.IsPresent() || !package.OpenRead()) return false;
    const bool extracted = package.HasItem(name) && package.ExtractItem(name, folder);
    // Nothing was changed, so closing saves nothing.
    package.Close();
    return extracted;
  } catch (const archive::TFileError&) {
    // The file layer gave up on a system call: the package is unreadable.
    return false;
  }
}

PackageExtractor PackageMemberExtractor(platform::Env* env) {
  return
      [env](const std::string& package_path, const std::string& name, const std::string& folder) {
        return ExtractPackageMember(env, package_path, name, folder);
      };
}

}  // namespace lang
