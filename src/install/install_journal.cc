// The install run's journal; see install_journal.h.
#include "install/install_journal.h"

#include "install/file_removal.h"
#include "install/install_paths.h"

namespace install {

InstallJournal::InstallJournal(platform::Env* env, platform::Registry* registry)
    : env_(env), registry_(registry) {}

// Walks up from `folder`, collecting each missing level until an existing one is found, then makes
// them top-down: for "C:\A\B" with only "C:\" present, "C:\A" is made and then "C:\A\B".
bool InstallJournal::CreateFolders(const std::string& folder) {
  // The missing folders, deepest first, up to the first one that exists.
  std::vector<std::string> missing;
  std::string at = WithoutSeparator(folder);
  while (!platform::FolderExists(env_, at)) {
    missing.push_back(at);
    std::string parent = WithoutSeparator(ParentFolder(at));
    // At a root the parent equals the path itself, so the walk stops there instead of looping.
    if (parent == at) break;
    at = parent;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    platform::SysError error = env_->CreateDirectory(*it);
    if (error == platform::kErrorSuccess) {
      // Only folders this run made are recorded, so Rollback removes none that were there before.
      entries_.emplace_back(Entry::kFolder, *it);
    } else if (error != platform::kErrorAlreadyExists || !platform::FolderExists(env_, *it)) {
      return false;
    }
  }
  return true;
}

bool InstallJournal::PrepareFile(const std::string& path) {
  std::string aside;
  platform::SysError error = SetAside(env_, path, &aside);
  // A missing file is recorded with an empty aside, so roll-back only deletes the new file.
  if (error != platform::kErrorSuccess && error != platform::kErrorFileNotFound) return false;
  entries_.emplace_back(Entry::kFile, path, aside);
  return true;
}

void InstallJournal::TrackTemporary(const std::string& path) {
  entries_.emplace_back(Entry::kTemporary, path);
}

void InstallJournal::RememberKey(const std::string& key_path,
                                 const std::vector<std::string>& value_names) {
  Entry entry(Entry::kKey, key_path);
  platform::RegistryKey key = 0;
  // A missing key leaves existed false and every value marked as not existing, so UndoKey later
  // deletes those values and then the key.
  entry.existed =
      registry_->OpenKeyToRead(platform::kLocalMachine, key_path, &key) == platform::kErrorSuccess;
  for (const std::string& name : value_names) {
    Value value;
    value.name = name;
    if (entry.existed) ReadValue(key, name, &value);
    entry.values.push_back(value);
  }
  if (entry.existed) registry_->CloseKey(key);
  entries_.push_back(entry);
}

void InstallJournal::ReadValue(platform::RegistryKey key, const std::string& name, Value* value) {
  uint32_t size = 0;
  // The first query passes no buffer and learns only the size; a value that cannot be read stays
  // marked as not existing.
  if (registry_->QueryValue(key, name, &value->type, nullptr, &size) != platform::kErrorSuccess) {
    return;
  }
  value->data.resize(size);
  if (registry_->QueryValue(key, name, &value->type, value->data.data(), &size) ==
      platform::kErrorSuccess) {
    // The second query can report fewer bytes than the first, and the data is trimmed to that.
    value->data.resize(size);
    value->existed = true;
  }
}

bool InstallJournal::Rollback() {
  bool restored = true;
  // Newest first, so files are undone before the folders holding them are removed; a failure does
  // not stop the walk, and the entries are cleared either way.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    switch (it->kind) {
      case Entry::kFolder: {
        platform::SysError error = env_->RemoveDirectory(it->path);
        // A folder already gone counts as removed; one that still holds something fails.
        restored = restored && IsGone(error);
        break;
      }
      case Entry::kFile:
      case Entry::kTemporary:
        // The undo call stands before the && so it runs even after an earlier failure.
        restored = UndoFile(*it) && restored;
        break;
      case Entry::kKey:
        restored = UndoKey(*it) && restored;
        break;
    }
  }
  entries_.clear();
  return restored;
}

bool InstallJournal::UndoFile(const Entry& entry) {
  // The run's file must go before the set-aside one can take its name back; a file already missing
  // is fine.
  if (!IsGone(DeleteFileNow(env_, entry.path))) return false;
  if (entry.aside.empty()) return true;
  return env_->MoveFile(entry.aside, entry.path, 0) == platform::kErrorSuccess;
}

bool InstallJournal::UndoKey(const Entry& entry) {
  platform::RegistryKey key = 0;
  if (registry_->OpenKey(platform::kLocalMachine, entry.path, &key) != platform::kErrorSuccess) {
    // Nothing to put back when the run never made the key.
    return !entry.existed;
  }
  bool restored = true;
  for (const Value& value : entry.values) {
    // Values that existed get their old type and data back, and those that did not are deleted; an
    // already absent value counts as restored.
    platform::SysError error =
        value.existed ? registry_->SetValue(key, value.name, value.type, value.data.data(),
                                            static_cast<uint32_t>(value.data.size()))
                      : registry_->DeleteValue(key, value.name);
    restored = restored && (error == platform::kErrorSuccess ||
                            (!value.existed && error == platform::kErrorFileNotFound));
  }
  registry_->CloseKey(key);
  // A key the run created is deleted only after its values are handled and its handle is closed.
  if (!entry.existed) {
    restored =
        registry_->DeleteKey(platform::kLocalMachine, entry.path) == platform::kErrorSuccess &&
        restored;
  }
  return restored;
}

void InstallJournal::Commit(std::vector<std::string>* pending) {
  // Only set-aside copies and temporary files leave anything to delete. Clearing the entries
  // afterwards means a later Rollback cannot undo the committed run.
  for (const Entry& entry : entries_) {
    const std::string* leftover = entry.kind == Entry::kTemporary ? &entry.path
                                  : entry.kind == Entry::kFile && !entry.aside.empty()
                                      ? &entry.aside
                                      : nullptr;
    if (leftover != nullptr && !IsGone(DeleteFileNow(env_, *leftover))) {
      pending->push_back(*leftover);
    }
  }
  entries_.clear();
}

}  // namespace install
