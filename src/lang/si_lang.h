// The localisation component: one translation component (TsiCustomLang) per
// window, holding that window's texts in both languages, and the language
// dispatcher (TsiLangDispatcher) shared by all windows, which switches their
// language together and loads their texts from the dictionary file.
//
// The components are portable: a window binds to its component through two
// events. OnApplyTexts writes the texts of the active language to the window
// (captions, hints, fonts, character sets, message dialogs); OnChangeLanguage
// is the window's own change handler and runs right after it.
#ifndef LANG_SI_LANG_H_
#define LANG_SI_LANG_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/dictionary.h"
#include "lang/lang_table.h"
#include "platform/env.h"

namespace lang {

class TsiLangDispatcher;

class TsiCustomLang {
 public:
  using Event = std::function<void(TsiCustomLang& sender)>;

  // A component for window `name` (which names its block in a dictionary)
  // with the built-in table `table` in the table layout. When `dispatcher` is
  // not null the component links itself to it and takes its language.
  TsiCustomLang(std::string name, std::string_view table, TsiLangDispatcher* dispatcher);
  // Unlinks the component from its dispatcher.
  ~TsiCustomLang();
  TsiCustomLang(const TsiCustomLang&) = delete;
  TsiCustomLang& operator=(const TsiCustomLang&) = delete;

  const std::string& Name() const { return name_; }
  int ActiveLanguage() const { return active_language_; }
  const LangTable& Table() const { return table_; }

  // Makes `language` the active one, re-applies the texts and raises
  // OnChangeLanguage. Does nothing, raising no event, when `language` is
  // already active or is not a language number.
  void SetActiveLanguage(int language);

  // Takes this window's block of `dictionary` (keys added, non-empty texts
  // replacing the stored ones), then re-applies the texts of the active
  // language and raises OnChangeLanguage.
  void LoadFromDictionary(const Dictionary& dictionary);

  // The message text stored under `key` (section "stStrings") for the active
  // language; when that is empty the text for language 1; empty for an
  // unknown key. C-style escapes in the stored text are resolved (escapes.h).
  std::string GetTextOrDefault(std::string_view key) const;

  // The text stored under `key` in `section` for the active language, or for
  // language 1 when that is empty, as stored; empty for an unknown key.
  std::string GetSectionText(LangSection section, std::string_view key) const;

  Event OnApplyTexts;
  Event OnChangeLanguage;

 private:
  friend class TsiLangDispatcher;

  // The stored text and the language it was taken from (0 when none).
  std::pair<std::string, int> Lookup(LangSection section, std::string_view key) const;
  // Re-applies the texts of the active language and raises the change event.
  void ChangeLanguage();

  std::string name_;
  LangTable table_;
  int active_language_ = kDefaultLanguage;
  TsiLangDispatcher* dispatcher_ = nullptr;
};

class TsiLangDispatcher {
 public:
  // Reads dictionary files through `env`, which must outlive the dispatcher.
  // Starts with language 1.
  explicit TsiLangDispatcher(platform::Env* env);
  // Unlinks the components still linked.
  ~TsiLangDispatcher();
  TsiLangDispatcher(const TsiLangDispatcher&) = delete;
  TsiLangDispatcher& operator=(const TsiLangDispatcher&) = delete;

  int ActiveLanguage() const { return active_language_; }
  // The name of the active language in the language list ("ENGLISH", ...).
  const std::string& Language() const { return language_; }
  int NumOfLanguages() const { return kNumOfLanguages; }
  const std::string& FileName() const { return file_name_; }

  // Records `language` and its name and passes it to every linked component
  // (see TsiCustomLang::SetActiveLanguage). A number that is not a language
  // is ignored.
  void SetActiveLanguage(int language);
  // Records the path of the dictionary file; loads nothing.
  void SetFileName(const std::string& path);
  // Reads the dictionary file `path` and loads every linked component from
  // it, each of which then re-applies its texts and raises its change event.
  // Returns false, loading nothing and raising no event, when the file does
  // not exist or cannot be read.
  bool LoadAllFromFile(const std::string& path);

  // Links `component` (not owned) and passes it the active language.
  void AddLangComponent(TsiCustomLang* component);
  void RemoveLangComponent(TsiCustomLang* component);

 private:
  platform::Env* env_;
  int active_language_ = kDefaultLanguage;
  std::string language_ = kLangNames[kDefaultLanguage - 1];
  std::string file_name_;
  std::vector<TsiCustomLang*> components_;
};

}  // namespace lang

#endif  // LANG_SI_LANG_H_
