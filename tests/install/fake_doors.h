// Stand-ins for the shell and the process starter in the engine's native
// tests. The shell reports programs folders it is given and writes its
// shortcut files as small text files through an Env (so a fault Env can
// fail them); the starter records what would have been started.
#ifndef TESTS_INSTALL_FAKE_DOORS_H_
#define TESTS_INSTALL_FAKE_DOORS_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace install_test {

class FakeShell : public platform::Shell {
 public:
  // `env` is not owned.
  explicit FakeShell(platform::Env* env) : env_(env) {}

  platform::SysError SpecialFolder(int csidl, std::string* folder) override;
  platform::ShellResult SaveShellLink(const std::string& link_path,
                                      const platform::ShellLink& link) override;
  platform::ShellResult ReadShellLink(const std::string& link_path,
                                      platform::ShellLink* link) override;

  std::string programs;         // empty: the shell has none
  std::string common_programs;  // empty: the shell has none
  // When set, SaveShellLink returns it without writing anything.
  bool unavailable = false;

 private:
  platform::Env* env_;
};

class FakeProcesses : public platform::Processes {
 public:
  platform::SysError Start(const platform::ProcessStart& start,
                           std::unique_ptr<platform::Process>* process) override;

  std::vector<platform::ProcessStart> started;
  platform::SysError result = platform::kErrorSuccess;
};

}  // namespace install_test

#endif  // TESTS_INSTALL_FAKE_DOORS_H_
