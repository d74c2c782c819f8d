// Gathering and checking the files of 'dexpac add'.
#include "dexpac/sources.h"

#include <algorithm>
#include <map>

#include "archive/path_macros.h"
#include "common/ascii_case.h"
#include "common/code_page_bytes.h"
#include "platform/native_text.h"

namespace dexpac {
namespace {

// A target of "[INSTALLDIR]" with sub "data" gives "[INSTALLDIR]\data". A backslash is added only
// when the target does not already end with a separator, as found by the code page's own separator
// search.
std::string JoinTarget(const std::string& target, const std::string& sub, uint32_t code_page) {
  if (sub.empty()) return target;
  if (target.empty()) return sub;
  size_t last = common::LastSeparator(target, code_page);
  bool separated = last != std::string::npos && last + 1 == target.size();
  return target + (separated ? "" : "\\") + sub;
}

// `path` without separators at its end (a root "/" kept).
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && common::IsPathSeparator(path.back())) path.pop_back();
  return path;
}

// The last part of a native path.
std::string LastPart(const std::string& path) {
  // Both separator kinds count. A path with neither is its own last part.
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Walks input paths and appends one Source per file to the caller's vector, in visiting order. The
// first refusal stops the walk and leaves its reason in the caller's error string, with the
// sources found so far still in the vector.
class Gatherer {
 public:
  Gatherer(const Names& names, std::vector<Source>* sources, std::string* error)
      : env_(ToolEnv()), names_(names), sources_(sources), error_(error) {}

  bool AddFile(const std::string& path, const std::string& target) {
    std::string name;
    // The member name is the file's last path part converted to package text. A name the code page
    // cannot hold stops the whole gather.
    if (!names_.FromNative(LastPart(path), &name)) {
      return Refuse("'" + path + "': its name cannot be written in code page " +
                    std::to_string(names_.CodePage()));
    }
    std::unique_ptr<platform::FileHandle> file;
    uint32_t size = 0;
    platform::SysError error = env_->OpenFile(path, platform::OpenMode::kReadOnly, &file);
    // The size is read only if the open succeeded. The handle is closed whether or not the size
    // could be read.
    if (error == platform::kErrorSuccess) error = file->GetSize(&size);
    if (file) file->Close();
    if (error != platform::kErrorSuccess) {
      return Refuse("cannot read '" + path + "': " + platform::SysErrorText(error));
    }
    sources_->push_back({path, name, target, size});
    return true;
  }

  // Every file below `folder`, depth first, each folder's entries in name
  // order; `target` is the target of the files directly in it.
  bool AddFolder(const std::string& folder, const std::string& target) {
    std::vector<platform::FoundFile> found;
    // Lists the folder's entries through the Env rather than the standard library, so native names
    // arrive unchanged.
    platform::SysError error = env_->FindFiles(folder + "/*", &found);
    if (error != platform::kErrorSuccess) {
      return Refuse("cannot read folder '" + folder + "': " + platform::SysErrorText(error));
    }
    // Sorting by native name makes the member order independent of the order the system lists
    // entries in.
    std::sort(
        found.begin(), found.end(),
        [](const platform::FoundFile& a, const platform::FoundFile& b) { return a.name < b.name; });
    for (const platform::FoundFile& entry : found) {
      std::string path = folder + "/" + entry.name;
      // Every entry without the directory attribute is taken as a file.
      if (!(entry.attributes & platform::kAttributeDirectory)) {
        if (!AddFile(path, target)) return false;
        continue;
      }
      // Only folder entries are checked for links; one link to a folder fails the whole gather.
      if (entry.attributes & platform::kAttributeReparsePoint) {
        return Refuse("'" + path + "' is a link to a folder; links to folders are not followed");
      }
      std::string sub;
      if (!names_.FromNative(entry.name, &sub)) {
        return Refuse("'" + path + "': its name cannot be written in code page " +
                      std::to_string(names_.CodePage()));
      }
      // Each level extends the target by the subfolder's package-text name. With target "" and
      // folder "pay", files in "pay/img" get target "img".
      if (!AddFolder(path, JoinTarget(target, sub, names_.CodePage()))) return false;
    }
    return true;
  }

  platform::Env* env() const { return env_; }

  // Returns false so callers can write return Refuse(...).
  bool Refuse(const std::string& reason) {
    *error_ = reason;
    return false;
  }

 private:
  platform::Env* env_;
  const Names& names_;
  std::vector<Source>* sources_;
  std::string* error_;
};

}  // namespace

bool GatherSources(const Args& inputs, const std::string& target, const Names& names,
                   std::vector<Source>* sources, std::string* error) {
  Gatherer gatherer(names, sources, error);
  for (const std::string& input : inputs) {
    // A trailing separator is removed, so "dir/" and "dir" are found and joined alike.
    std::string path = WithoutTrailingSeparators(input);
    uint32_t attributes = gatherer.env()->GetFileAttributes(path);
    // Any attribute failure is reported as file-not-found, whatever its real cause.
    if (attributes == platform::kInvalidAttributes) {
      return gatherer.Refuse("'" + input + "' is not a regular file or folder: " +
                             platform::SysErrorText(platform::kErrorFileNotFound));
    }
    bool added = (attributes & platform::kAttributeDirectory) ? gatherer.AddFolder(path, target)
                                                              : gatherer.AddFile(path, target);
    if (!added) return false;
  }
  return true;
}

// Each source must pass the archive's member check for its target and name. Names are then
// compared with ASCII case folded in the code page, ignoring targets, so "a\Readme.txt" and
// "b\README.TXT" clash.
bool CheckSources(const std::vector<Source>& sources, const Names& names, std::string* error) {
  std::map<std::string, std::string> seen;
  uint32_t code_page = names.CodePage();
  for (const Source& source : sources) {
    const std::string who = "'" + Printable(source.path) + "': ";
    switch (archive::CheckMember(source.target, source.name, code_page)) {
      case archive::PathCheck::kOk:
        break;
      case archive::PathCheck::kBadName:
        *error = who + "'" + names.Show(source.name) + "' is not a plain file name";
        return false;
      case archive::PathCheck::kUnknownMacro:
        *error = who + "target folder '" + names.Show(source.target) +
                 "' starts with an unknown macro (known: [WINDIR], [SYSDIR], [IOSYSDIR], "
                 "[INSTALLDIR])";
        return false;
      case archive::PathCheck::kTooLong:
        *error = who + "target folder and name '" + names.Show(source.target) + "\\" +
                 names.Show(source.name) + "' are longer than 255 characters";
        return false;
      default:
        *error = who + "target folder '" + names.Show(source.target) +
                 "' is not a relative folder (with an optional macro)";
        return false;
    }
    // emplace keeps the first path under a folded name, so the message names both the earlier and
    // the current file.
    auto inserted = seen.emplace(common::FoldAsciiCase(source.name, code_page), source.path);
    if (!inserted.second) {
      *error = "'" + Printable(inserted.first->second) + "' and '" + Printable(source.path) +
               "' would both be member '" + names.Show(source.name) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace dexpac
