// TFormMain: the setup program's main window, a borderless 574 x 363
// picture with three flat buttons and the version label. Its construction
// checks the operating system; when first shown it reads the command line
// and posts itself the message of one run mode: the wizard (read-me page,
// licence page, installation), the uninstall run or the update run. Each
// run mode ends by closing the window, which ends the program with the run
// mode's exit code. While a run mode works, the window ignores its buttons
// and every request to close it.
#ifndef APP_TFORM_MAIN_H_
#define APP_TFORM_MAIN_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/please_wait_window.h"
#include "app/setup_texts.h"
#include "app/tform_secondary.h"
#include "app/window_drag.h"
#include "install/ry_install_files.h"
#include "lang/si_lang.h"
#include "platform/window.h"

namespace app {

// The private messages that start the run modes.
constexpr uint32_t WM_RUN_WIZARD = 1425;
constexpr uint32_t WM_RUN_UNINSTALL = 1435;
constexpr uint32_t WM_RUN_UPDATE = 1436;

class TFormMain {
 public:
  // Builds the hidden window, its translation component linked to
  // `dispatcher`, and checks the operating system: an unsupported one gets
  // the refusal box and nothing more (SystemSupported is false). Otherwise
  // FormCreate opens the payload sources over `program_path` and makes the
  // please-wait window. `arguments` are the command line's arguments after
  // the program's own token. Throws std::runtime_error when the system
  // refuses a window.
  TFormMain(lang::TsiLangDispatcher* dispatcher, std::string program_path,
            std::vector<std::string> arguments);
  ~TFormMain();
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  bool SystemSupported() const { return system_supported_; }
  // The text page the wizard docks into its page panel; not owned.
  void SetSecondary(TFormSecondary* secondary);
  // Shows the window; FormShow runs first.
  void Show();
  // The exit code the program ends with (exit_codes.h).
  int ExitCode() const { return exit_code_; }
  // The dictionary text of `key` in the current language.
  std::string Text(std::string_view key) const;

  // Runs the run mode of a private message; ignores any other.
  void Dispatch(uint32_t message);
  void StartWizard();
  void ShowReadmePage();
  void ShowLicensePage();
  void RunInstall();
  void RunUninstall();
  void RunUpdate();

  std::string LangPrefix = "ENG_";
  std::string UpdateText;
  int32_t Page = 0;
  std::unique_ptr<PleaseWaitWindow> PleaseWait;
  std::unique_ptr<install::RyInstallFiles> InstallFiles;
  lang::TsiCustomLang siLang1;

 private:
  void BuildControls();
  void FormCreate();
  void FormShow();
  bool FormCloseQuery() const;
  void FormClose();
  void BitBtnNextClick();
  void BitBtnPreviousClick();
  void ButtonExitClick();
  void InstallImageMouse(const platform::MouseEvent& event);
  void ApplyTexts();
  void siLang1ChangeLanguage();
  // Marks a run mode as started: from now on the buttons and close
  // requests are ignored. False when one already runs.
  bool BeginRun();
  // Ends the program with `exit_code`.
  void CloseWith(int exit_code);
  TextFunction Texts() const;

  std::unique_ptr<platform::Form> form_;
  platform::PictureControl* InstallImage = nullptr;
  platform::FlatButton* BitBtnPrevious = nullptr;
  platform::FlatButton* BitBtnNext = nullptr;
  platform::FlatButton* BitBtnCancel = nullptr;
  platform::TextControl* LabelVersion = nullptr;
  platform::Container* PanelSecondForm = nullptr;
  TFormSecondary* secondary_ = nullptr;

  const std::string program_path_;
  const std::vector<std::string> arguments_;
  std::string application_title_ = kProductName;
  WindowDrag drag_;
  bool system_supported_ = false;
  bool running_ = false;
  int exit_code_;
};

}  // namespace app

#endif  // APP_TFORM_MAIN_H_
