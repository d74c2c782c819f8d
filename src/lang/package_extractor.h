// The package reader of the language module: copies one member of a package
// into a folder. The package is the program's own, appended to its
// executable, or a package file of its own; it is read with TRDexPac,
// without a protection key. Every failure, an exception of the file layer
// included, is reported as false and nothing else: the module then looks for
// the dictionary beside the program.
#ifndef LANG_PACKAGE_EXTRACTOR_H_
#define LANG_PACKAGE_EXTRACTOR_H_

#include <functional>
#include <string>

#include "platform/env.h"

namespace lang {

// Extracts member `name` of the package at `package_path` (a package file or
// an executable with a package appended) into `folder`, which ends with a
// separator, giving the file folder + name. Returns true on success; false
// when there is no package, it cannot be opened, lacks the member or the
// extraction fails. Must not throw.
using PackageExtractor = std::function<bool(const std::string& package_path,
                                            const std::string& name, const std::string& folder)>;

// The PackageExtractor contract over the files of `env`: IsPresent,
// OpenRead, HasItem, ExtractItem into `folder`, Close. A failed extraction
// may leave part of the file behind.
bool ExtractPackageMember(platform::Env* env, const std::string& package_path,
                          const std::string& name, const std::string& folder);

// ExtractPackageMember bound to `env`, which is not owned and must outlive
// the result.
PackageExtractor PackageMemberExtractor(platform::Env* env);

}  // namespace lang

#endif  // LANG_PACKAGE_EXTRACTOR_H_
