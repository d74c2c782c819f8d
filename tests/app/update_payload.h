// Fixtures of the update-run install tests: a scratch folder tree, the
// payload an installation needs (small, recognisable files under every name
// the install procedure fetches), a setup program carrying it as an
// appended package, snapshots of an installed folder, and an Env that
// refuses writes to chosen file names.
#ifndef APP_UPDATE_PAYLOAD_H_
#define APP_UPDATE_PAYLOAD_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/env_wrapper.h"
#include "support/temp_folder.h"

namespace app_test {

using Bytes = std::vector<uint8_t>;

Bytes BytesOf(const std::string& text);
std::string TextOf(const Bytes& bytes);

// Removes `folder` with everything below it; read-only files too.
void RemoveTree(platform::Env* env, const std::string& folder);

// A fresh folder below the Env's TempPath(), removed with everything in it
// at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(platform::Env* env) : env_(env), folder_(env) {}
  ~ScratchFolder() {
    if (!Path().empty()) RemoveTree(env_, Path());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return folder_.Folder(); }

 private:
  platform::Env* env_;
  test_support::TempFolder folder_;
};

// Creates `folder` and the folders above it that are missing.
bool MakeFolders(platform::Env* env, const std::string& folder);
bool WriteFile(platform::Env* env, const std::string& path, const Bytes& bytes);

struct PayloadFile {
  std::string name;
  Bytes bytes;
};

// `host` followed by a package of `files` (stored plain, so that a test can
// find a member's bytes in the file). `scratch` is a folder for the
// package's sources.
Bytes GluePackage(platform::Env* env, const std::string& scratch, const Bytes& host,
                  const std::vector<PayloadFile>& files);

// The files an installation fetches, by the names the install procedure
// asks for. The administrator program "hvadmin5.exe" is
// `administrator_program` with a small package glued to it, the workstation
// package a package; "HVC.exe" carries no container.
std::vector<PayloadFile> UpdatePayload(platform::Env* env, const std::string& scratch,
                                       const Bytes& administrator_program);

// Writes the setup program `path` (a stand-in stub with the payload
// appended).
bool WriteSetupProgram(platform::Env* env, const std::string& path, const std::string& scratch,
                       const std::vector<PayloadFile>& files);

// Flips one byte inside the stored bytes of the member whose content is
// `member` in the file `path`. False when those bytes are not found.
bool DamageMember(platform::Env* env, const std::string& path, const Bytes& member);

// Every file and folder below `folder`, by relative path, with the bytes and
// attribute word of each file ("<folder>" for folders).
using FolderSnapshot = std::map<std::string, std::pair<Bytes, uint32_t>>;
FolderSnapshot Snapshot(platform::Env* env, const std::string& folder);

// An Env that refuses, with kErrorAccessDenied, every open for writing of
// a file whose name (letter case ignored) is in `names`, and every copy or
// rename onto one.
class WriteRefusingEnv : public platform::EnvWrapper {
 public:
  explicit WriteRefusingEnv(platform::Env* target) : EnvWrapper(target) {}

  void RefuseWritesTo(const std::string& name);

  platform::SysError OpenFile(const std::string& path, platform::OpenMode mode,
                              std::unique_ptr<platform::FileHandle>* file) override;
  platform::SysError CopyFile(const std::string& from, const std::string& to,
                              bool fail_if_exists) override;
  platform::SysError MoveFile(const std::string& from, const std::string& to,
                              uint32_t flags) override;

 private:
  bool Refused(const std::string& path) const;

  std::set<std::string> names_;
};

}  // namespace app_test

#endif  // APP_UPDATE_PAYLOAD_H_
