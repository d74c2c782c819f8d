// Feeds arbitrary bytes to the dictionary loader: the window components load
// them, every message is fetched in both languages, and the built-in English
// texts must survive whatever the bytes hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lang/catalogue.h"
#include "lang/dictionary.h"
#include "lang/escapes.h"
#include "lang/si_lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const lang::Dictionary dictionary = lang::ParseDictionary(bytes);
  static const lang::LangTable built_in = lang::ParseLangTable(lang::kMainWindowTable);
  lang::TsiCustomLang component(std::string(lang::kMainWindowName), lang::kMainWindowTable,
                                nullptr);
  component.LoadFromDictionary(dictionary);
  for (int language = 1; language <= lang::kNumOfLanguages; ++language) {
    component.SetActiveLanguage(language);
    for (const auto& [key, texts] : component.Table().Entries(lang::LangSection::kStrings)) {
      const std::string text = component.GetTextOrDefault(key);
      const lang::LangTexts* original = built_in.Find(lang::LangSection::kStrings, key);
      if (original && !(*original)[0].empty() && text.empty()) __builtin_trap();
    }
  }
  lang::ResolveEscapes(bytes, false);
  lang::ResolveEscapes(bytes, true);
  return 0;
}
