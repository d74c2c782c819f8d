// The two languages of the setup program: their numbers, the names the
// language lists give them and the prefixes put before per-language resource
// and file names. Language 1 is also the default language: a text that is
// empty in the active language is taken from language 1.
#ifndef LANG_LANGUAGES_H_
#define LANG_LANGUAGES_H_

namespace lang {

constexpr int kLanguageEnglish = 1;
constexpr int kLanguageJapanese = 2;
constexpr int kNumOfLanguages = 2;
constexpr int kDefaultLanguage = kLanguageEnglish;

// Names in the language lists, indexed by language number - 1.
constexpr const char* kLangNames[kNumOfLanguages] = {"ENGLISH", "JAPANESE"};
// Resource and file name prefixes, indexed by language number - 1.
constexpr const char* kLangPrefixes[kNumOfLanguages] = {"ENG_", "JPN_"};

// The primary language of a locale identifier that selects Japanese.
constexpr unsigned kPrimaryLanguageJapanese = 0x11;
constexpr unsigned kPrimaryLanguageMask = 0x3FF;

// True for 1 .. kNumOfLanguages.
constexpr bool IsLanguage(int language) { return language >= 1 && language <= kNumOfLanguages; }

// Japanese texts are stored in code page 932, all others in a single-byte
// code page; the escape resolution and the dictionary check depend on it.
constexpr bool IsDoubleByteLanguage(int language) { return language == kLanguageJapanese; }

}  // namespace lang

#endif  // LANG_LANGUAGES_H_
