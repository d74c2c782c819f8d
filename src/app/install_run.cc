// The install step and the uninstall run over an InstallEngine; see
// install_run.h.
#include "app/install_run.h"

#include <exception>
#include <utility>

#include "app/exit_codes.h"
#include "archive/file.h"

namespace app {
namespace {

using install::InstallFailure;
using install::RemovalResult;

InstallOutcome Failed(int exit_code, std::string box_text) {
  return InstallOutcome{false, exit_code, std::move(box_text)};
}

// The silent removal before and after an installation.
bool UninstallSilently(InstallEngine* engine, const TextFunction& text) {
  // Uninstall's own result is ignored, so true means only that no exception escaped. The empty
  // caption marks this as the silent removal.
  return RunGuarded([&] { engine->Uninstall("", text(kKeyUninstallOk), text(kKeyUninstallFail)); });
}

// kIncomplete and any value outside the enum both give kExitRemovalIncomplete.
int RemovalExitCode(RemovalResult result) {
  switch (result) {
    case RemovalResult::kRemoved:
      return kExitSuccess;
    case RemovalResult::kNothingInstalled:
      return kExitNothingInstalled;
    case RemovalResult::kIncomplete:
      break;
  }
  return kExitRemovalIncomplete;
}

}  // namespace

// Every catch clause falls through to return false, and catch (...) also covers throws that are
// not std::exception.
bool RunGuarded(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const archive::TFileError&) {
  } catch (const std::exception&) {
  } catch (...) {
  }
  return false;
}

InstallOutcome RunInstallSteps(InstallEngine* engine, const TextFunction& text) {
  if (engine == nullptr) return Failed(kExitInstallFailed, InstallFailedText(text));
  bool sound = false;
  // A throwing pre-flight returns before any removal, so an earlier installation stays untouched.
  if (!RunGuarded([&] { sound = engine->Preflight(); })) {
    return Failed(kExitInstallFailed, InstallFailedText(text));
  }
  if (!sound) {
    // Only a damaged payload gets its own exit code and text.
    if (engine->LastFailure() == InstallFailure::kDamagedPayload) {
      return Failed(kExitDamagedPayload, text(kKeyDamagedSetup));
    }
    return Failed(kExitInstallFailed, InstallFailedText(text));
  }
  bool installed = false;
  // With && short-circuiting, a throwing first removal skips Install, and the cleanup removal
  // below still runs.
  bool ran = UninstallSilently(engine, text) &&
             RunGuarded([&] { installed = engine->Install(text(kKeyShortcut)); });
  if (ran && installed) return InstallOutcome{true, kExitSuccess, InstalledText(text)};
  // This cleanup's result is ignored; the outcome is a failure either way.
  UninstallSilently(engine, text);
  return Failed(kExitInstallFailed, InstallFailedText(text));
}

int RunUninstallSteps(InstallEngine* engine, const TextFunction& text,
                      const install::RyInstallAdmin::MessageBoxFunction& show_box) {
  if (engine != nullptr) {
    // Set before Uninstall so the engine's own result box goes through `show_box`.
    engine->SetMessageBox(show_box);
    if (RunGuarded([&] {
          engine->Uninstall(UninstallCaption(text), text(kKeyUninstallOk), text(kKeyUninstallFail));
        })) {
      // The Uninstall bool is ignored; LastRemoval alone decides the exit code.
      return RemovalExitCode(engine->LastRemoval());
    }
  }
  show_box(kProductName, text(kKeyUninstallFail));
  return kExitRemovalIncomplete;
}

}  // namespace app
