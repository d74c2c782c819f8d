// The language module: dictionary loading, language choice and clean-up.
#include "lang/tsilangdisp.h"

#include <utility>

#include "lang/folders.h"
#include "lang/languages.h"

namespace lang {

// Uses the package reader bound to env.
TLangDataModule::TLangDataModule(platform::Env* env, std::string exe_path)
    : TLangDataModule(env, std::move(exe_path), PackageMemberExtractor(env)) {}

TLangDataModule::TLangDataModule(platform::Env* env, std::string exe_path,
                                 PackageExtractor extractor)
    : siLangDispatcher(env),
      env_(env),
      exe_path_(std::move(exe_path)),
      extractor_(std::move(extractor)),
      language_prefix_(kLangPrefixes[kLanguageEnglish - 1]) {
  // No component is linked yet, so this only records language 1 and its name in the dispatcher.
  siLangDispatcher.SetActiveLanguage(kLanguageEnglish);
}

TLangDataModule::~TLangDataModule() { DataModuleDestroy(); }

std::string TLangDataModule::TempDictionaryFolder() {
  // TempPath ends with the separator, so appending gives "<temp>_$Hv\".
  const std::string temp = env_->TempPath();
  if (temp.empty()) return std::string();
  const std::string folder = temp + kDictionarySubfolder;
  // A failure is not reported: the extraction then fails and the copy beside
  // the executable is tried.
  ForceDirectories(env_, folder);
  return folder;
}

void TLangDataModule::LoadDictionary(const std::string& name) {
  dictionary_folder_ = TempDictionaryFolder();
  const std::string exe_folder = ExtractFilePath(exe_path_);
  dictionary_extracted_ = false;
  // Without an extractor or a temporary folder, only the copy beside the executable is tried.
  if (extractor_ && !dictionary_folder_.empty()) {
    dictionary_extracted_ = extractor_(exe_path_, name, dictionary_folder_);
    // A failed extraction may leave part of the file behind; it is ours.
    const std::string partial = dictionary_folder_ + name;
    if (!dictionary_extracted_ && platform::FileExists(env_, partial)) env_->DeleteFile(partial);
  }
  bool found = dictionary_extracted_;
  if (!dictionary_extracted_) {
    // ExtractFilePath returns empty for an exe_path with no separator, and the name is then used
    // as it stands.
    dictionary_folder_ = exe_folder;
    found = platform::FileExists(env_, dictionary_folder_ + name);
  }
  if (!found) return;
  const std::string path = dictionary_folder_ + name;
  // The path is recorded first, because DataModuleDestroy deletes the file named by FileName. The
  // result of the load is ignored.
  siLangDispatcher.SetFileName(path);
  siLangDispatcher.LoadAllFromFile(path);
}

void TLangDataModule::ChooseSystemLanguage() {
  const bool japanese =
      (env_->SystemDefaultLcid() & kPrimaryLanguageMask) == kPrimaryLanguageJapanese;
  const int language = japanese ? kLanguageJapanese : kLanguageEnglish;
  language_prefix_ = kLangPrefixes[language - 1];
  siLangDispatcher.SetActiveLanguage(language);
}

void TLangDataModule::DataModuleDestroy() {
  // The copy beside the executable is never deleted, since dictionary_extracted_ is false for it.
  if (!dictionary_extracted_) return;
  // The flag is cleared first, so the call from the destructor after an explicit call returns at
  // once.
  dictionary_extracted_ = false;
  const std::string& path = siLangDispatcher.FileName();
  if (FileExists(env_, path)) env_->DeleteFile(path);
}

}  // namespace lang
