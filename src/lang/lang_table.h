// The translation table of one window: for each section (captions, hints,
// fonts, message strings, ...) the texts of every key in both languages. The
// same line layout serves the tables built into the windows and the blocks of
// the dictionary file:
//
//   a section starts with a line holding only its name ("stCaptions", ...);
//   each following line is an entry: the key, then per language the delimiter
//   byte 0x01 and that language's text, then a final 0x01;
//   lines end with CR LF (a bare LF is accepted too).
//
// The parser takes what it can and skips the rest: empty lines, entries before
// any known section or after an unknown one, and entries with the wrong number
// of delimiters, an empty or over-long key or text, control bytes, or a
// Japanese text that is not well-formed code page 932.
#ifndef LANG_LANG_TABLE_H_
#define LANG_LANG_TABLE_H_

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "lang/languages.h"

namespace lang {

// Sections in the order a table stores them.
enum class LangSection {
  kCaptions,
  kHints,
  kDisplayLabels,
  kFonts,
  kMultiLines,
  kDlgsCaptions,
  kStrings,
  kOtherStrings,
  kLocales,
  kCollections,
  kCharSets,
};
constexpr int kNumOfSections = 11;

constexpr char kLangDelim = '\x01';
constexpr size_t kMaxKeyLength = 255;
constexpr size_t kMaxTextLength = 4096;

// The name of `section` as a table stores it ("stCaptions", ...).
const char* SectionName(LangSection section);

// The texts of one key, indexed by language number - 1.
using LangTexts = std::array<std::string, kNumOfLanguages>;
using LangEntries = std::map<std::string, LangTexts, std::less<>>;

class LangTable {
 public:
  // Stores `texts` under `key` in `section`, replacing what was there.
  void Set(LangSection section, const std::string& key, const LangTexts& texts);
  // The texts stored under `key`, or null when the key is absent. The pointer
  // stays valid until the table changes.
  const LangTexts* Find(LangSection section, std::string_view key) const;
  // The entries of `section`, ordered by key.
  const LangEntries& Entries(LangSection section) const;
  // Number of entries in all sections.
  size_t EntryCount() const;
  // Takes the entries of `other`: a key new to this table is added; for a
  // known key each non-empty text of `other` replaces the stored one, so a
  // dictionary can add and change texts but never blank out a built-in one.
  void Merge(const LangTable& other);

 private:
  std::array<LangEntries, kNumOfSections> sections_;
};

// Parses `bytes` in the table layout described above.
LangTable ParseLangTable(std::string_view bytes);

// Splits off the first line of `*rest` (without its CR LF or LF) and advances
// `*rest` past it. Requires a non-empty `*rest`.
std::string_view TakeLine(std::string_view* rest);

}  // namespace lang

#endif  // LANG_LANG_TABLE_H_
