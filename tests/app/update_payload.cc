// Fixtures of the update-run install tests; see update_payload.h.
#include "app/update_payload.h"

#include <algorithm>
#include <memory>

#include "archive/dex_pac.h"
#include "common/ascii_case.h"
#include "common/code_page_bytes.h"
#include "support/temp_folder.h"

namespace app_test {
namespace {

// Folds letter case with the Western code page, so refused names match whatever case a path uses.
std::string Lower(std::string text) {
  return common::FoldAsciiCase(text, common::kCodePageWestern);
}

// Takes the part after the last backslash or slash; a path with neither is returned whole.
std::string FileName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A recognisable content for a payload file: its name, then a pattern.
Bytes SampleContent(const std::string& name, size_t size) {
  // The content starts with the file's own name, so each payload file's bytes differ from the
  // others'.
  Bytes bytes = BytesOf("sample payload file " + name + "\r\n");
  // Pads to `size` with the name's characters plus a step per pass over the name. For name "ab":
  // 'a', 'b', then 'a'+1, 'b'+1. A header already longer than `size` is returned unpadded.
  for (size_t i = 0; bytes.size() < size; ++i) {
    bytes.push_back(static_cast<uint8_t>(name[i % name.size()] + i / name.size()));
  }
  return bytes;
}

void SnapshotInto(platform::Env* env, const std::string& folder, const std::string& prefix,
                  FolderSnapshot* snapshot) {
  std::vector<platform::FoundFile> found;
  // A folder that cannot be listed adds nothing to the snapshot.
  if (env->FindFiles(folder + "\\*", &found) != platform::kErrorSuccess) return;
  for (const platform::FoundFile& entry : found) {
    std::string path = folder + "\\" + entry.name;
    std::string name = prefix + entry.name;
    // Folders are recorded as "<folder>" with attribute word 0, then walked with a longer prefix.
    // A file "x" in subfolder "s" gets the key "s\x".
    if (entry.attributes & platform::kAttributeDirectory) {
      (*snapshot)[name] = {BytesOf("<folder>"), 0};
      SnapshotInto(env, path, name + "\\", snapshot);
    } else {
      (*snapshot)[name] = {test_support::ReadWholeFile(env, path), env->GetFileAttributes(path)};
    }
  }
}

}  // namespace

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Failures are ignored throughout: whatever can be removed is removed.
void RemoveTree(platform::Env* env, const std::string& folder) {
  std::vector<platform::FoundFile> found;
  if (env->FindFiles(folder + "\\*", &found) == platform::kErrorSuccess) {
    for (const platform::FoundFile& entry : found) {
      std::string path = folder + "\\" + entry.name;
      if (entry.attributes & platform::kAttributeDirectory) {
        RemoveTree(env, path);
      } else {
        // Attributes are reset before deleting so that read-only files are removed too.
        env->SetFileAttributes(path, platform::kAttributeNormal);
        env->DeleteFile(path);
      }
    }
  }
  // The folder itself goes last, after everything inside it.
  env->RemoveDirectory(folder);
}

bool MakeFolders(platform::Env* env, const std::string& folder) {
  // The search starts at index 1, so a separator at position 0 is never a cut. Each prefix ending
  // at a separator is created in turn. For "C:\a\b" this gives "C:", which is skipped as a bare
  // drive, then "C:\a", then the full path.
  for (size_t cut = folder.find_first_of("\\/", 1); cut != std::string::npos;
       cut = folder.find_first_of("\\/", cut + 1)) {
    std::string above = folder.substr(0, cut);
    if (above.size() > 2 || above.back() != ':') env->CreateDirectory(above);
  }
  platform::SysError error = env->CreateDirectory(folder);
  // Only the last create decides the result; an existing folder counts as success.
  return error == platform::kErrorSuccess || error == platform::kErrorAlreadyExists;
}

bool WriteFile(platform::Env* env, const std::string& path, const Bytes& bytes) {
  std::unique_ptr<platform::FileHandle> file;
  if (env->OpenFile(path, platform::OpenMode::kCreateAlways, &file) != platform::kErrorSuccess) {
    return false;
  }
  uint32_t written = 0;
  // Succeeds only when the write reports 0 and every byte was written.
  bool ok = file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) == 0 &&
            written == bytes.size();
  // The close runs even after a failed write, and a failed close also gives false.
  return file->Close() == platform::kErrorSuccess && ok;
}

Bytes GluePackage(platform::Env* env, const std::string& scratch, const Bytes& host,
                  const std::vector<PayloadFile>& files) {
  // The package object lives only inside the block below, so it is gone before its file is read
  // back and appended.
  std::string package_path = scratch + "\\glued.dxp";
  {
    archive::TRDexPac package(package_path, "", env);
    package.SetStoreFlags(0);
    package.SetTableSize(archive::TRDexPac::TableSizeFor(files.size() + 1));
    package.OpenUpdate();
    for (const PayloadFile& file : files) {
      std::string source = scratch + "\\" + file.name;
      // Each member is written to the scratch folder, added under its own name, and its source
      // file is deleted again.
      WriteFile(env, source, file.bytes);
      package.AddMember(source, file.name, "", 0);
      env->DeleteFile(source);
    }
    package.Close();
  }
  // The result is the host bytes followed by the package file's bytes; the package file is then
  // removed.
  Bytes glued = host;
  Bytes package = test_support::ReadWholeFile(env, package_path);
  glued.insert(glued.end(), package.begin(), package.end());
  env->DeleteFile(package_path);
  return glued;
}

std::vector<PayloadFile> UpdatePayload(platform::Env* env, const std::string& scratch,
                                       const Bytes& administrator_program) {
  std::vector<PayloadFile> files;
  const char* names[] = {
      "hvinit5.exe",
      "HV5WksRaw.dat",
      "hvadmin5.sil",
      "ENG_AdmHelp.hlp",
      "ENG_AdmHelp.cnt",
      "JPN_AdmHelp.hlp",
      "JPN_AdmHelp.cnt",
      "HV5WksSeedRaw.dat",
      "HV5ConRaw.dat",
      "HV5Console.sil",
      "Jpn_Manual.pdf",
      "Eng_Manual.pdf",
      "ENG_ConsoleHelp.hlp",
      "ENG_ConsoleHelp.cnt",
      "JPN_ConsoleHelp.hlp",
      "JPN_ConsoleHelp.cnt",
      "HV5ServerServiceManager.exe",
      "HV5ServerService.exe",
      "HV5ServerServiceManager.sil",
  };
  // Every named file gets 3000 bytes of sample content that begins with its name.
  for (const char* name : names) files.push_back({name, SampleContent(name, 3000)});
  files.push_back({"HVC.exe", BytesOf("MZ stand-in of the HVC console program, no container")});
  // The workstation package is a package with no host bytes in front; the administrator program is
  // the given bytes with a package glued to it.
  files.push_back(
      {"Hvpkgwks.dxp", GluePackage(env, scratch, Bytes(), {{"wks.txt", BytesOf("workstation")}})});
  files.push_back({"hvadmin5.exe", GluePackage(env, scratch, administrator_program,
                                               {{"about.txt", BytesOf("administrator")}})});
  return files;
}

bool WriteSetupProgram(platform::Env* env, const std::string& path, const std::string& scratch,
                       const std::vector<PayloadFile>& files) {
  // The setup program is a short text followed by a package holding every payload file.
  return WriteFile(env, path,
                   GluePackage(env, scratch, BytesOf("MZ stand-in of the setup program"), files));
}

bool DamageMember(platform::Env* env, const std::string& path, const Bytes& member) {
  Bytes bytes = test_support::ReadWholeFile(env, path);
  // Only the first occurrence of the member's bytes is damaged.
  auto found = std::search(bytes.begin(), bytes.end(), member.begin(), member.end());
  if (found == bytes.end()) return false;
  // XORs the byte in the middle of the match with 0x5A; for a 3000-byte member, that is offset
  // 1500 within it. The whole file is then rewritten.
  found[member.size() / 2] ^= 0x5A;
  return WriteFile(env, path, bytes);
}

FolderSnapshot Snapshot(platform::Env* env, const std::string& folder) {
  FolderSnapshot snapshot;
  SnapshotInto(env, folder, "", &snapshot);
  return snapshot;
}

// Names are stored case-folded, so "A.TXT" and "a.txt" refuse the same file.
void WriteRefusingEnv::RefuseWritesTo(const std::string& name) { names_.insert(Lower(name)); }

bool WriteRefusingEnv::Refused(const std::string& path) const {
  // Only the final name counts, so a refused name is refused in every folder.
  return names_.count(Lower(FileName(path))) != 0;
}

platform::SysError WriteRefusingEnv::OpenFile(const std::string& path, platform::OpenMode mode,
                                              std::unique_ptr<platform::FileHandle>* file) {
  // Read-only opens pass through, so refused files can still be read.
  if (mode != platform::OpenMode::kReadOnly && Refused(path)) {
    return platform::kErrorAccessDenied;
  }
  return EnvWrapper::OpenFile(path, mode, file);
}

platform::SysError WriteRefusingEnv::CopyFile(const std::string& from, const std::string& to,
                                              bool fail_if_exists) {
  // Only the destination is checked; a refused file may still be the source of a copy or rename.
  if (Refused(to)) return platform::kErrorAccessDenied;
  return EnvWrapper::CopyFile(from, to, fail_if_exists);
}

platform::SysError WriteRefusingEnv::MoveFile(const std::string& from, const std::string& to,
                                              uint32_t flags) {
  if (Refused(to)) return platform::kErrorAccessDenied;
  return EnvWrapper::MoveFile(from, to, flags);
}

}  // namespace app_test
