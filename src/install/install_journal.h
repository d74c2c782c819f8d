// InstallJournal: what one install run changed, so that a failed run can be
// taken back and leave the machine as it found it. It records the folders
// the run made, the files it wrote (an existing file is first set aside
// beside itself, and put back on roll-back), temporary files, and the
// registry keys and values before the run wrote them.
//
// Roll-back undoes in reverse order: files deleted and set-aside ones put
// back, registry values restored and keys the run made deleted, folders the
// run made removed. Commit keeps the run's work and deletes what was set
// aside and the temporary files.
#ifndef INSTALL_INSTALL_JOURNAL_H_
#define INSTALL_INSTALL_JOURNAL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/registry.h"

namespace install {

class InstallJournal {
 public:
  // `env` and `registry` are not owned and must outlive the journal.
  InstallJournal(platform::Env* env, platform::Registry* registry);
  InstallJournal(const InstallJournal&) = delete;
  InstallJournal& operator=(const InstallJournal&) = delete;

  // Makes the folder `folder` and every missing folder above it, recording
  // each one made. False when one cannot be made, or a file stands in the
  // way.
  bool CreateFolders(const std::string& folder);
  // Readies `path` to be written: an existing file is set aside. False,
  // recording nothing, when it exists and cannot be set aside (it is in use
  // and may not be renamed, say).
  bool PrepareFile(const std::string& path);
  // Records `path` as a file of the run's own that never outlives it.
  void TrackTemporary(const std::string& path);
  // Records the registry key `key_path` (below the local-machine root) and
  // its values `value_names` as they stand now, before the run writes them.
  void RememberKey(const std::string& key_path, const std::vector<std::string>& value_names);

  // Takes back everything recorded, newest first. Returns false when
  // something could not be put back.
  bool Rollback();
  // Keeps the run's work: deletes the set-aside files and temporary files.
  // Those that cannot be deleted now (in use) are added to `*pending`.
  void Commit(std::vector<std::string>* pending);

 private:
  struct Value {
    std::string name;
    bool existed = false;
    uint32_t type = 0;
    std::vector<uint8_t> data;
  };
  struct Entry {
    enum Kind { kFolder, kFile, kTemporary, kKey };
    Entry(Kind entry_kind, const std::string& entry_path, const std::string& aside_path = "")
        : kind(entry_kind), path(entry_path), aside(aside_path) {}
    Kind kind;
    std::string path;
    std::string aside;          // kFile: where the file that stood there was set aside
    bool existed = false;       // kKey
    std::vector<Value> values;  // kKey
  };

  bool UndoFile(const Entry& entry);
  bool UndoKey(const Entry& entry);
  // Reads value `name` of open `key` into `*value`.
  void ReadValue(platform::RegistryKey key, const std::string& name, Value* value);

  platform::Env* env_;
  platform::Registry* registry_;
  std::vector<Entry> entries_;
};

}  // namespace install

#endif  // INSTALL_INSTALL_JOURNAL_H_
