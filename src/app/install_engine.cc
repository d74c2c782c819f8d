// The InstallEngine that the program runs with: a RyInstallAdmin, called
// through as it stands.
#include <utility>

#include "app/install_run.h"

namespace app {
namespace {

// Forwards each InstallEngine call to its own RyInstallAdmin and adds nothing, so results and any
// exceptions are RyInstallAdmin's.
class AdminEngine : public InstallEngine {
 public:
  // `files` is handed on unowned; it must outlive this engine.
  explicit AdminEngine(install::RyInstallFiles* files) : admin_(files) {}

  void SetMessageBox(install::RyInstallAdmin::MessageBoxFunction show) override {
    admin_.SetMessageBox(std::move(show));
  }
  bool Preflight() override { return admin_.Preflight(); }
  install::InstallFailure LastFailure() const override { return admin_.LastFailure(); }
  bool Install(const std::string& shortcut_name) override { return admin_.Install(shortcut_name); }
  bool Uninstall(const std::string& caption, const std::string& ok_text,
                 const std::string& fail_text) override {
    return admin_.Uninstall(caption, ok_text, fail_text);
  }
  install::RemovalResult LastRemoval() const override { return admin_.LastRemoval(); }

 private:
  install::RyInstallAdmin admin_;
};

}  // namespace

std::unique_ptr<InstallEngine> NewInstallEngine(install::RyInstallFiles* files) {
  // The caller owns the returned engine.
  return std::unique_ptr<InstallEngine>(new AdminEngine(files));
}

}  // namespace app
