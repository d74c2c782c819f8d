// The install step and the uninstall run over a scripted engine: the order
// of the engine's calls, what an escaping file-layer error or exception
// becomes, and the box text and exit code of every outcome.
#include "app/install_run.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/exit_codes.h"
#include "archive/file.h"
#include "lang/catalogue.h"
#include "lang/si_lang.h"

namespace app {
namespace {

using install::InstallFailure;
using install::RemovalResult;

// What a scripted call does.
enum class Act { kTrue, kFalse, kFileError, kException };

// Perform turns a scripted Act into a call's outcome: kFileError throws archive::TFileError to
// exercise the file-layer path, and kException throws a std::runtime_error. The return after the
// switch is reached only for a value outside the enum.
bool Perform(Act act) {
  switch (act) {
    case Act::kTrue:
      return true;
    case Act::kFalse:
      return false;
    case Act::kFileError:
      throw archive::TFileError(1, 5);
    case Act::kException:
      throw std::runtime_error("out of luck");
  }
  return false;
}

// The engine appends each call, with its arguments, to `calls` in order, so tests compare whole
// sequences. Every result comes from the public fields set before the run.
class ScriptedEngine : public InstallEngine {
 public:
  void SetMessageBox(install::RyInstallAdmin::MessageBoxFunction show) override {
    calls.push_back("SetMessageBox");
    // The box function is kept so that Uninstall can show its result box through it.
    show_ = std::move(show);
  }
  bool Preflight() override {
    calls.push_back("Preflight");
    return Perform(preflight);
  }
  InstallFailure LastFailure() const override { return failure; }
  bool Install(const std::string& shortcut_name) override {
    calls.push_back("Install(" + shortcut_name + ")");
    return Perform(install);
  }
  bool Uninstall(const std::string& caption, const std::string& ok_text,
                 const std::string& fail_text) override {
    calls.push_back("Uninstall(" + caption + "|" + ok_text + "|" + fail_text + ")");
    // One Act is taken from the front of `uninstall` per call, and kTrue once the list is empty;
    // {kFileError, kFileError} makes the first two calls throw.
    Act act = uninstall.empty() ? Act::kTrue : uninstall.front();
    if (!uninstall.empty()) uninstall.erase(uninstall.begin());
    // Only a call with a caption that succeeds shows a box: caption + " " + ok_text when removal
    // is kRemoved, otherwise fail_text. A silent call (empty caption) or a failing one shows none.
    if (!caption.empty() && act == Act::kTrue) {
      show_(caption, removal == RemovalResult::kRemoved ? caption + " " + ok_text : fail_text);
    }
    return Perform(act);
  }
  RemovalResult LastRemoval() const override { return removal; }

  // The defaults script a run in which every step succeeds and the removal reports kRemoved.
  Act preflight = Act::kTrue;
  InstallFailure failure = InstallFailure::kNone;
  Act install = Act::kTrue;
  std::vector<Act> uninstall;  // one per call, then kTrue
  RemovalResult removal = RemovalResult::kRemoved;
  std::vector<std::string> calls;

 private:
  install::RyInstallAdmin::MessageBoxFunction show_;
};

class InstallRunTest : public testing::Test {
 protected:
  // Built-in English texts plus the dictionary-only keys.
  TextFunction text = [this](std::string_view key) -> std::string {
    if (key == kKeyShortcut) return "Halvane Admin";
    if (key == kKeyUninstallOk) return "from this computer.";
    if (key == kKeyUninstallFail) return "could not be removed.";
    return texts_.GetTextOrDefault(key);
  };
  ScriptedEngine engine;

  // The Uninstall call with an empty caption: a removal that shows no box.
  const std::string kSilent = "Uninstall(|from this computer.|could not be removed.)";
  const std::string kInstall = "Install(Halvane Admin)";
  const std::string kFailedText =
      "Errors were encountered while installing Halvane Enterprise Configuration Administrator";

 private:
  // The text lambda captures only `this` and reaches texts_ when called, after the fixture is
  // fully built.
  lang::TsiCustomLang texts_{std::string(lang::kMainWindowName), lang::kMainWindowTable, nullptr};
};

TEST_F(InstallRunTest, SuccessRemovesTheEarlierInstallationThenInstalls) {
  const InstallOutcome outcome = RunInstallSteps(&engine, text);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(outcome.exit_code, kExitSuccess);
  EXPECT_EQ(outcome.box_text,
            "Halvane Enterprise Configuration Administrator was successfully installed");
  // A successful run checks first, silently removes any earlier installation, and only then
  // installs.
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"Preflight", kSilent, kInstall}));
}

TEST_F(InstallRunTest, FailedInstallIsTakenBackSilently) {
  // Install returning false, throwing a file error or throwing any exception all give the same
  // outcome, and each is followed by a second silent removal that takes the partial installation
  // back.
  for (Act act : {Act::kFalse, Act::kFileError, Act::kException}) {
    ScriptedEngine failing;
    failing.install = act;
    const InstallOutcome outcome = RunInstallSteps(&failing, text);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.exit_code, kExitInstallFailed);
    EXPECT_EQ(outcome.box_text, kFailedText);
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"Preflight", kSilent, kInstall, kSilent}));
  }
}

TEST_F(InstallRunTest, ErrorInTheFirstRemovalSkipsTheInstallAndCleansUp) {
  // The first removal throws, so Install is skipped. The cleanup removal throws too, and the
  // outcome must still be a plain install failure rather than an escaped exception.
  engine.uninstall = {Act::kFileError, Act::kFileError};
  const InstallOutcome outcome = RunInstallSteps(&engine, text);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.exit_code, kExitInstallFailed);
  EXPECT_EQ(outcome.box_text, kFailedText);
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"Preflight", kSilent, kSilent}));
}

// Only a damaged payload gets its own exit code and text, and nothing after Preflight runs.
TEST_F(InstallRunTest, DamagedPayloadChangesNothingAndSaysSo) {
  engine.preflight = Act::kFalse;
  engine.failure = InstallFailure::kDamagedPayload;
  const InstallOutcome outcome = RunInstallSteps(&engine, text);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.exit_code, kExitDamagedPayload);
  EXPECT_EQ(outcome.box_text, "The setup file is damaged or incomplete; nothing was changed.");
  EXPECT_EQ(engine.calls, std::vector<std::string>{"Preflight"});
}

// Every other way Preflight can fail, whether by returning false with a reason or by throwing,
// becomes kExitInstallFailed with the general failure text, and no removal or install follows.
TEST_F(InstallRunTest, OtherPreflightFailuresAreInstallFailuresThatChangeNothing) {
  const struct {
    Act act;
    InstallFailure failure;
  } cases[] = {
      {Act::kFalse, InstallFailure::kNoProgramFiles},
      {Act::kFalse, InstallFailure::kFolderNotWritable},
      {Act::kFileError, InstallFailure::kNone},
      {Act::kException, InstallFailure::kNone},
  };
  for (const auto& c : cases) {
    ScriptedEngine failing;
    failing.preflight = c.act;
    failing.failure = c.failure;
    const InstallOutcome outcome = RunInstallSteps(&failing, text);
    EXPECT_EQ(outcome.exit_code, kExitInstallFailed);
    EXPECT_EQ(outcome.box_text, kFailedText);
    EXPECT_EQ(failing.calls, std::vector<std::string>{"Preflight"});
  }
}

TEST_F(InstallRunTest, NoPayloadSourcesIsAFailure) {
  // With no engine at all, the run is an install failure with the general text.
  const InstallOutcome outcome = RunInstallSteps(nullptr, text);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.exit_code, kExitInstallFailed);
  EXPECT_EQ(outcome.box_text, kFailedText);
}

struct Box {
  std::string caption;
  std::string text;
};

// SetMessageBox must come before Uninstall so the engine's box reaches the caller. The caption and
// the ok and fail texts are handed to the engine, which shows exactly one box; the removal result
// alone picks the exit code.
TEST_F(InstallRunTest, UninstallRunShowsTheEnginesBoxAndMapsTheRemovalToTheExitCode) {
  const struct {
    RemovalResult removal;
    int exit_code;
  } cases[] = {
      {RemovalResult::kRemoved, kExitSuccess},
      {RemovalResult::kNothingInstalled, kExitNothingInstalled},
      {RemovalResult::kIncomplete, kExitRemovalIncomplete},
  };
  for (const auto& c : cases) {
    ScriptedEngine removing;
    removing.removal = c.removal;
    std::vector<Box> boxes;
    const int exit_code = RunUninstallSteps(
        &removing, text, [&](const std::string& caption, const std::string& message) {
          boxes.push_back(Box{caption, message});
        });
    EXPECT_EQ(exit_code, c.exit_code);
    // The caption joins the product name with the success phrase, and the two trailing texts are
    // the dictionary-only keys.
    EXPECT_EQ(removing.calls,
              (std::vector<std::string>{"SetMessageBox",
                                        "Uninstall(Halvane Enterprise was successfully "
                                        "uninstalled|from this computer.|could not be removed.)"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Halvane Enterprise was successfully uninstalled");
  }
}

TEST_F(InstallRunTest, UninstallRunThatCannotRunSaysSo) {
  // Whether the engine throws a file error or there is no engine, the run itself shows one box.
  // Its caption is the bare product name and its text the fail text, and the exit code is
  // kExitRemovalIncomplete; the throwing engine shows nothing, because its act is not kTrue.
  for (bool with_engine : {true, false}) {
    ScriptedEngine failing;
    failing.uninstall = {Act::kFileError};
    std::vector<Box> boxes;
    const int exit_code =
        RunUninstallSteps(with_engine ? &failing : nullptr, text,
                          [&](const std::string& caption, const std::string& message) {
                            boxes.push_back(Box{caption, message});
                          });
    EXPECT_EQ(exit_code, kExitRemovalIncomplete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Halvane Enterprise");
    EXPECT_EQ(boxes[0].text, "could not be removed.");
  }
}

}  // namespace
}  // namespace app
