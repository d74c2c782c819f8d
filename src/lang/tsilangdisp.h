// The language module: created before any window, it owns the language
// dispatcher the windows' translation components link to, loads the
// dictionary file at start, chooses the language from the system's locale
// and removes its extracted copy of the dictionary at exit.
//
// The dictionary travels in the program's own package. The module reads it
// through an extractor, a function that copies one member of a package into
// a folder: the package reader of package_extractor.h unless a test gives
// another.
#ifndef LANG_TSILANGDISP_H_
#define LANG_TSILANGDISP_H_

#include <string>

#include "lang/package_extractor.h"
#include "lang/si_lang.h"
#include "platform/env.h"

namespace lang {

// The dictionary file the start-up sequence loads.
constexpr const char* kDictionaryFileName = "AdminInst.sil";
// The subfolder of the temporary folder the dictionary is extracted into.
constexpr const char* kDictionarySubfolder = "_$Hv\\";

class TLangDataModule {
 public:
  // A module with language 1 and prefix "ENG_". `env` must outlive it;
  // `exe_path` is the path of the running executable, whose package is read
  // with the files of `env` (PackageMemberExtractor).
  TLangDataModule(platform::Env* env, std::string exe_path);
  // The same with another package reader; an empty `extractor` means the
  // executable has no package.
  TLangDataModule(platform::Env* env, std::string exe_path, PackageExtractor extractor);
  // Runs DataModuleDestroy.
  ~TLangDataModule();
  TLangDataModule(const TLangDataModule&) = delete;
  TLangDataModule& operator=(const TLangDataModule&) = delete;

  // Loads the dictionary `name`: extracted from the executable's package into
  // the temporary folder's "_$Hv\" subfolder, or else the copy beside the
  // executable. Every failure is quiet: without a dictionary the windows keep
  // their built-in texts.
  void LoadDictionary(const std::string& name);
  // Language 2 and prefix "JPN_" when the primary language of the system's
  // default locale is Japanese, language 1 and "ENG_" otherwise.
  void ChooseSystemLanguage();
  // Deletes the extracted copy of the dictionary, if there is one and it
  // still exists. The "_$Hv" folder stays. Safe to call more than once.
  void DataModuleDestroy();

  const std::string& DictionaryFolder() const { return dictionary_folder_; }
  bool DictionaryExtracted() const { return dictionary_extracted_; }
  const std::string& LanguagePrefix() const { return language_prefix_; }

  TsiLangDispatcher siLangDispatcher;

 private:
  // The temporary dictionary folder, created if need be; empty when the
  // system has no temporary folder.
  std::string TempDictionaryFolder();

  platform::Env* env_;
  std::string exe_path_;
  PackageExtractor extractor_;
  std::string dictionary_folder_;
  bool dictionary_extracted_ = false;
  std::string language_prefix_;
};

}  // namespace lang

#endif  // LANG_TSILANGDISP_H_
