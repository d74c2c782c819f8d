// The translation components and the language dispatcher.
#include "lang/si_lang.h"

#include <algorithm>

#include "lang/escapes.h"

namespace lang {

// The table is parsed once here. When linked during construction, OnApplyTexts and
// OnChangeLanguage are still empty, so taking the dispatcher's language applies no texts.
TsiCustomLang::TsiCustomLang(std::string name, std::string_view table,
                             TsiLangDispatcher* dispatcher)
    : name_(std::move(name)), table_(ParseLangTable(table)) {
  if (dispatcher) dispatcher->AddLangComponent(this);
}

TsiCustomLang::~TsiCustomLang() {
  // dispatcher_ is already null when the dispatcher was destroyed first, because its destructor
  // clears it.
  if (dispatcher_) dispatcher_->RemoveLangComponent(this);
}

void TsiCustomLang::SetActiveLanguage(int language) {
  // The guard keeps a repeated or invalid language from raising events again.
  if (!IsLanguage(language) || language == active_language_) return;
  active_language_ = language;
  ChangeLanguage();
}

void TsiCustomLang::LoadFromDictionary(const Dictionary& dictionary) {
  // When this window has no block, the events are still raised.
  if (const auto block = dictionary.find(name_); block != dictionary.end()) {
    table_.Merge(block->second);
  }
  ChangeLanguage();
}

std::pair<std::string, int> TsiCustomLang::Lookup(LangSection section, std::string_view key) const {
  const LangTexts* texts = table_.Find(section, key);
  if (!texts) return {std::string(), 0};
  // active_language_ is always 1 .. kNumOfLanguages because SetActiveLanguage checks it, so the
  // index stays in range.
  const std::string& active = (*texts)[active_language_ - 1];
  if (!active.empty()) return {active, active_language_};
  // For example, with language 2 active, an empty second text and "Cancel" as the first, this
  // returns {"Cancel", 1}.
  return {(*texts)[kDefaultLanguage - 1], kDefaultLanguage};
}

std::string TsiCustomLang::GetTextOrDefault(std::string_view key) const {
  const auto [text, language] = Lookup(LangSection::kStrings, key);
  // Escapes are resolved for the language the text came from, so an English fallback is treated as
  // single-byte even when Japanese is active.
  return ResolveEscapes(text, IsDoubleByteLanguage(language));
}

std::string TsiCustomLang::GetSectionText(LangSection section, std::string_view key) const {
  return Lookup(section, key).first;
}

void TsiCustomLang::ChangeLanguage() {
  // Texts are applied first, so the window's change handler already sees them.
  if (OnApplyTexts) OnApplyTexts(*this);
  if (OnChangeLanguage) OnChangeLanguage(*this);
}

TsiLangDispatcher::TsiLangDispatcher(platform::Env* env) : env_(env) {}

TsiLangDispatcher::~TsiLangDispatcher() {
  // Clears the back pointers so that component destructors do not call into this dispatcher.
  for (TsiCustomLang* component : components_) component->dispatcher_ = nullptr;
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
  if (!IsLanguage(language)) return;
  active_language_ = language;
  language_ = kLangNames[language - 1];
  // By index: a change handler may read the dispatcher but not link or unlink.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->SetActiveLanguage(language);
}

void TsiLangDispatcher::SetFileName(const std::string& path) { file_name_ = path; }

bool TsiLangDispatcher::LoadAllFromFile(const std::string& path) {
  std::string bytes;
  // Returns before parsing, so no component is touched and no event is raised.
  if (!ReadDictionaryFile(env_, path, &bytes)) return false;
  const Dictionary dictionary = ParseDictionary(bytes);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->LoadFromDictionary(dictionary);
  return true;
}

void TsiLangDispatcher::AddLangComponent(TsiCustomLang* component) {
  // Linking a component twice to the same dispatcher would duplicate it in components_.
  if (component->dispatcher_ == this) return;
  // Moves the component away from another dispatcher.
  if (component->dispatcher_) component->dispatcher_->RemoveLangComponent(component);
  components_.push_back(component);
  component->dispatcher_ = this;
  // Raises the component's events only when this language differs from its own.
  component->SetActiveLanguage(active_language_);
}

void TsiLangDispatcher::RemoveLangComponent(TsiCustomLang* component) {
  // Erase-remove drops every occurrence; an absent component leaves the list unchanged.
  components_.erase(std::remove(components_.begin(), components_.end(), component),
                    components_.end());
  // The back pointer is cleared only when it points to this dispatcher.
  if (component->dispatcher_ == this) component->dispatcher_ = nullptr;
}

}  // namespace lang
