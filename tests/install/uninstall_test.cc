// Removing an installation from the stand-in machine: everything the
// install wrote goes; files in use are set aside and left to the clean-up
// batch or to the next restart; a folder that is not the product's own is
// never emptied; the keys go as far as they hold nothing else; the result
// box tells the truth.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "install/cleanup_batch.h"
#include "install/install_names.h"
#include "install/install_sandbox.h"
#include "install/ry_install_admin.h"

namespace install {
namespace {

using install_test::Engine;
using install_test::InstallSandbox;

using Box = std::pair<std::string, std::string>;

// Each test starts from a sandbox that holds the setup payload, with the file and registry state
// recorded before anything is installed. A full removal can then be checked by comparing against
// those two snapshots as a whole.
class UninstallTest : public ::testing::Test {
 protected:
  // The system folder is set under the sandbox root first, so the batch's ping.exe path comes out
  // as Root() + "system32\\ping.exe". The snapshots are taken after WriteSetup, so the setup file
  // is part of the baseline that a removal must leave.
  void SetUp() override {
    sandbox_.Env()->system_folder = sandbox_.Root() + "system32";
    sandbox_.WriteSetup(sandbox_.FullPayload());
    files_before_ = sandbox_.Snapshot();
    registry_before_ = sandbox_.RegistryState();
  }

  // Each install goes through a fresh Engine on the same sandbox. Anything one run leaves for the
  // next must therefore be in the sandbox's files or registry.
  void Install() {
    Engine engine(&sandbox_);
    ASSERT_TRUE(engine.admin.Install("Console"));
  }

  // Uninstall through a new run, recording the boxes it shows.
  bool Uninstall(const std::string& caption, RemovalResult* result) {
    Engine engine(&sandbox_);
    engine.admin.SetMessageBox([this](const std::string& title, const std::string& text) {
      boxes_.push_back({title, text});
    });
    bool removed = engine.admin.Uninstall(caption, "UNINST_OK text", "UNINST_FAIL text");
    *result = engine.admin.LastRemoval();
    return removed;
  }

  // Overwrites the install directory value under the product key, so the next removal reads this
  // folder instead of the one Install stored. The size counts the terminating NUL: "abc" is stored
  // as 4 bytes.
  void SetInstallDirectory(const std::string& folder) {
    platform::RegistryKey key = 0;
    ASSERT_EQ(sandbox_.Registry()->CreateKey(platform::kLocalMachine, kProductKey, &key), 0u);
    sandbox_.Registry()->SetValue(key, kInstallDirectoryValue, platform::kRegSz, folder.c_str(),
                                  static_cast<uint32_t>(folder.size() + 1));
    sandbox_.Registry()->CloseKey(key);
  }

  // These fields hold the SetUp baselines and the boxes shown so far as title/text pairs, in the
  // order they appeared.
  InstallSandbox sandbox_;
  std::map<std::string, std::string> files_before_;
  std::map<std::string, std::string> registry_before_;
  std::vector<Box> boxes_;
};

// A clean removal must restore the baseline files and registry exactly. It must start no process
// (so no batch) and schedule nothing for restart. With an empty caption, no box is shown.
TEST_F(UninstallTest, RemovesEverythingTheInstallWrote) {
  Install();
  RemovalResult result;
  EXPECT_TRUE(Uninstall("", &result));
  EXPECT_EQ(result, RemovalResult::kRemoved);
  EXPECT_EQ(sandbox_.Snapshot(), files_before_);
  EXPECT_EQ(sandbox_.RegistryState(), registry_before_);
  EXPECT_TRUE(sandbox_.FakeProcessesDoor()->started.empty());
  EXPECT_TRUE(sandbox_.Env()->scheduled.empty());
  EXPECT_TRUE(boxes_.empty());
}

// Three runs in one test, each adding one box. With nothing installed, the call returns false with
// kNothingInstalled. A clean removal returns true. A user file in the install folder keeps that
// folder, so the result is kIncomplete and the file survives.
TEST_F(UninstallTest, TheBoxTellsWhatHappened) {
  const std::string caption = "Halvane Enterprise was successfully uninstalled";
  RemovalResult result;
  // Nothing installed.
  EXPECT_FALSE(Uninstall(caption, &result));
  EXPECT_EQ(result, RemovalResult::kNothingInstalled);
  // Installed and removed.
  Install();
  EXPECT_TRUE(Uninstall(caption, &result));
  EXPECT_EQ(result, RemovalResult::kRemoved);
  // Installed, and a file of the user's keeps the install folder.
  Install();
  sandbox_.WriteFile(sandbox_.InstallFolder() + "notes.txt", "the user's");
  EXPECT_FALSE(Uninstall(caption, &result));
  EXPECT_EQ(result, RemovalResult::kIncomplete);
  EXPECT_TRUE(sandbox_.FileExists(sandbox_.InstallFolder() + "notes.txt"));
  // The title is always the caption. A success text is the caption, one space, then the OK text,
  // so "X" and "UNINST_OK text" give "X UNINST_OK text". A failure text is the FAIL text alone.
  EXPECT_EQ(boxes_, (std::vector<Box>{{caption, "UNINST_FAIL text"},
                                      {caption, caption + " UNINST_OK text"},
                                      {caption, "UNINST_FAIL text"}}));
}

// This test uses its own Engine and a local box list so that raw code page 932 bytes can be
// passed. They must reach the box unchanged, byte for byte, with one space joining the caption to
// the OK text.
TEST_F(UninstallTest, TextsPassThroughInEitherLanguage) {
  Install();
  Engine engine(&sandbox_);
  std::vector<Box> boxes;
  engine.admin.SetMessageBox([&boxes](const std::string& title, const std::string& text) {
    boxes.push_back({title, text});
  });
  // Code page 932 texts, as the Japanese dictionary gives them.
  const std::string caption =
      "Halvane Enterprise \x82\xcd\x8d\xed\x8f\x9c\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd";
  EXPECT_TRUE(engine.admin.Uninstall(caption, "\x8a\xae\x97\xb9", "\x8e\xb8\x94\x73"));
  EXPECT_EQ(boxes, (std::vector<Box>{{caption, caption + " \x8a\xae\x97\xb9"}}));
}

// The second HoldFile argument marks whether the held file may still be renamed. The two renamable
// files end up as ".~del" copies. The removal still returns true with kRemoved, although files
// remain for later clean-up.
TEST_F(UninstallTest, FilesInUseAreSetAsideAndLeftToTheBatchOrTheRestart) {
  Install();
  const std::string folder = sandbox_.InstallFolder();
  // The console program runs; a data file and a manual are held open; a
  // help file is open in a viewer that lets it be renamed.
  sandbox_.Env()->HoldFile(folder + "hvadmin5.exe", true);
  sandbox_.Env()->HoldFile(folder + "HV5ConRaw.dat", false);
  sandbox_.Env()->HoldFile(folder + "ENG_AdmHelp.hlp", true);
  sandbox_.Env()->HoldFile(folder + "Jpn_Manual.pdf", false);
  RemovalResult result;
  EXPECT_TRUE(Uninstall("", &result));
  EXPECT_EQ(result, RemovalResult::kRemoved);

  // The console program's own name is free at once for a new install.
  EXPECT_FALSE(sandbox_.FileExists(folder + "hvadmin5.exe"));
  EXPECT_TRUE(sandbox_.FileExists(folder + "hvadmin5.exe.~del"));
  EXPECT_FALSE(sandbox_.FileExists(folder + "ENG_AdmHelp.hlp"));
  // Only files whose deletion failed are scheduled, set aside where they
  // could be.
  EXPECT_EQ(sandbox_.Env()->scheduled,
            (std::vector<std::string>{folder + "ENG_AdmHelp.hlp.~del", folder + "Jpn_Manual.pdf"}));
  // Exactly one process is started: the clean-up batch in the temp folder.
  ASSERT_EQ(sandbox_.FakeProcessesDoor()->started.size(), 1u);
  const std::string batch = sandbox_.TempFolder() + "~del.bat";
  // The batch gets two lists. The first holds files: the renamed console program and the unrenamed
  // data file. The second holds folders: the install folder without its trailing backslash
  // ("C:\\P\\HV\\" becomes "C:\\P\\HV") and the maker folder under Program Files. It also gets the
  // ping path and its own path.
  EXPECT_EQ(
      sandbox_.ReadFile(batch),
      CleanupBatchText({folder + "hvadmin5.exe.~del", folder + "HV5ConRaw.dat"},
                       {folder.substr(0, folder.size() - 1), sandbox_.ProgramFiles() + "Kelsarin"},
                       sandbox_.Root() + "system32\\ping.exe", batch));
  // The sub-folder went before the batch was started, so that the batch
  // can remove the install folder.
  EXPECT_FALSE(sandbox_.FolderExists(folder + "HV5 Install Programs"));
  // The registry is restored in full even though some files are left to the batch and the restart.
  EXPECT_EQ(sandbox_.RegistryState(), registry_before_);
}

// Every install directory value tried here must be refused. The values are empty, relative, a
// foreign folder, its Kelsarin sub-folder, and a dotted spelling. Each refusal returns false with
// kIncomplete, leaves the same-named files intact, schedules nothing and starts no batch. Install
// ran once, so every round starts from the same installed state.
TEST_F(UninstallTest, AForeignInstallDirectoryIsNeverEmptied) {
  Install();
  const std::string other = sandbox_.Root() + "Other\\";
  sandbox_.Env()->CreateDirectory(other);
  sandbox_.Env()->CreateDirectory(other + "Kelsarin");
  for (const char* name : {"hvadmin5.exe", "ENG_AdmHelp.hlp", "HVC.exe"}) {
    sandbox_.WriteFile(other + name, "keep");
    sandbox_.WriteFile(other + "Kelsarin\\" + name, "keep");
  }
  auto files = sandbox_.Snapshot();
  for (const std::string& value :
       {std::string(), std::string("Kelsarin\\Halvane Enterprise\\"), other, other + "Kelsarin\\",
        other + "Kelsarin\\..\\Kelsarin\\Halvane Enterprise\\.."}) {
    SCOPED_TRACE(value);
    SetInstallDirectory(value);
    RemovalResult result;
    EXPECT_FALSE(Uninstall("", &result));
    EXPECT_EQ(result, RemovalResult::kIncomplete);
    for (const char* name : {"hvadmin5.exe", "ENG_AdmHelp.hlp", "HVC.exe"}) {
      EXPECT_EQ(sandbox_.ReadFile(other + name), "keep");
      EXPECT_EQ(sandbox_.ReadFile(other + "Kelsarin\\" + name), "keep");
    }
    EXPECT_TRUE(sandbox_.Env()->scheduled.empty());
    EXPECT_TRUE(sandbox_.FakeProcessesDoor()->started.empty());
  }
  // The real install folder was never touched either.
  EXPECT_TRUE(sandbox_.FileExists(sandbox_.InstallFolder() + "hvadmin5.exe"));
}

// The maker key must survive when it holds a value or another product's sub-key. The product key
// and the uninstall entry still go. The two deletes at the end put the registry back before the
// next case.
TEST_F(UninstallTest, MakerKeyStaysWhileItHoldsAnythingElse) {
  struct Case {
    const char* what;
    bool sub_key;
  };
  for (const Case& c : {Case{"a value", false}, Case{"another product", true}}) {
    SCOPED_TRACE(c.what);
    Install();
    platform::RegistryKey key = 0;
    ASSERT_EQ(sandbox_.Registry()->CreateKey(
                  platform::kLocalMachine,
                  c.sub_key ? std::string(kMakerKey) + "\\Other Product" : kMakerKey, &key),
              0u);
    const char text[] = "x";
    // Length 2 covers "x" and its NUL.
    if (!c.sub_key) sandbox_.Registry()->SetValue(key, "Other", platform::kRegSz, text, 2);
    sandbox_.Registry()->CloseKey(key);
    RemovalResult result;
    EXPECT_TRUE(Uninstall("", &result));
    auto state = sandbox_.RegistryState();
    EXPECT_EQ(state.count(kMakerKey), 1u);
    EXPECT_EQ(state.count(kProductKey), 0u);
    EXPECT_EQ(state.count(kUninstallKey), 0u);
    // The sub-key is deleted before the maker key, because a key with a sub-key stays, as the next
    // test shows.
    sandbox_.Registry()->DeleteKey(platform::kLocalMachine,
                                   std::string(kMakerKey) + "\\Other Product");
    sandbox_.Registry()->DeleteKey(platform::kLocalMachine, kMakerKey);
  }
}

// A sub-key under the product key keeps that key, so the result is false with kIncomplete. The
// uninstall entry is removed regardless.
TEST_F(UninstallTest, UninstallEntryGoesEvenWhenTheProductKeyCannotBeDeleted) {
  Install();
  platform::RegistryKey key = 0;
  ASSERT_EQ(sandbox_.Registry()->CreateKey(platform::kLocalMachine,
                                           std::string(kProductKey) + "\\Settings", &key),
            0u);
  sandbox_.Registry()->CloseKey(key);
  RemovalResult result;
  EXPECT_FALSE(Uninstall("", &result));
  EXPECT_EQ(result, RemovalResult::kIncomplete);
  auto state = sandbox_.RegistryState();
  EXPECT_EQ(state.count(kProductKey), 1u);
  EXPECT_EQ(state.count(kUninstallKey), 0u);
}

// One Engine installs and removes twice. Whatever the admin object keeps between calls must not
// make the second removal miss any file.
TEST_F(UninstallTest, ASecondRemovalInTheSameRunStillSeesEveryName) {
  Engine engine(&sandbox_);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(engine.admin.Install("Console"));
    EXPECT_TRUE(engine.admin.Uninstall("", "", "")) << round;
    EXPECT_EQ(sandbox_.Snapshot(), files_before_) << round;
  }
}

// Files the install never wrote must go too. These include help index files in either letter case
// and leftovers with the suffixes ".~del", ".~del3" and ".~new". Afterwards the files must match
// the baseline.
TEST_F(UninstallTest, HelpIndexFilesAndLeftoversOfEarlierRunsGoToo) {
  Install();
  const std::string folder = sandbox_.InstallFolder();
  for (const char* name :
       {"ENG_AdmHelp.GID", "JPN_ConsoleHelp.fts", "ENG_ConsoleHelp.FTG", "AdmHelp.gid",
        "hvadmin5.exe.~del", "HVC.exe.~del3", "Hvpkgwks.dxp.~new"}) {
    sandbox_.WriteFile(folder + name, "made later");
  }
  RemovalResult result;
  EXPECT_TRUE(Uninstall("", &result));
  EXPECT_EQ(sandbox_.Snapshot(), files_before_);
}

// Shortcuts are removed whatever the case of ".lnk". The common folder keeps notes.txt, so it
// stays. The user's folder held only a shortcut, so its whole Kelsarin folder is removed.
TEST_F(UninstallTest, ShortcutsGoFromBothRootsAndFoldersOnlyWhenEmpty) {
  Install();
  const std::string common = sandbox_.CommonPrograms() + "Kelsarin\\Halvane Enterprise\\";
  sandbox_.Env()->CreateDirectory(sandbox_.CommonPrograms() + "Kelsarin");
  sandbox_.Env()->CreateDirectory(common);
  sandbox_.WriteFile(common + "Console.lnk", "link");
  sandbox_.WriteFile(common + "Read me.LNK", "link");
  sandbox_.WriteFile(common + "notes.txt", "not a shortcut");
  sandbox_.WriteFile(sandbox_.UserPrograms() + "Kelsarin\\Halvane Enterprise\\Other.lnk", "link");
  RemovalResult result;
  EXPECT_TRUE(Uninstall("", &result));
  EXPECT_FALSE(sandbox_.FolderExists(sandbox_.UserPrograms() + "Kelsarin"));
  EXPECT_FALSE(sandbox_.FileExists(common + "Console.lnk"));
  EXPECT_FALSE(sandbox_.FileExists(common + "Read me.LNK"));
  EXPECT_TRUE(sandbox_.FileExists(common + "notes.txt"));
}

}  // namespace
}  // namespace install
