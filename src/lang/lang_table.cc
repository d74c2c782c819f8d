// Translation tables: storage, merging and the parser of the line layout.
#include "lang/lang_table.h"

#include <optional>
#include <vector>

#include "lang/code_page.h"

namespace lang {
namespace {

// Kept in the order of LangSection, because SectionName and SectionFromName both use the enum
// value as the index into this array.
constexpr const char* kSectionNames[kNumOfSections] = {
    "stCaptions",   "stHints",        "stDisplayLabels", "stFonts",
    "stMultiLines", "stDlgsCaptions", "stStrings",       "stOtherStrings",
    "stLocales",    "stCollections",  "stCharSets",
};

// Linear, exact and case-sensitive match. For example, "stHints" gives index 1, which is kHints,
// while "sthints" gives nullopt, so the parser then skips entries until the next known section
// line.
std::optional<LangSection> SectionFromName(std::string_view name) {
  for (int i = 0; i < kNumOfSections; ++i) {
    if (name == kSectionNames[i]) return static_cast<LangSection>(i);
  }
  return std::nullopt;
}

// Any byte below 0x20 counts, including tab, CR and the 0x01 delimiter. Bytes 0x80 and above pass
// because each byte is compared as unsigned.
bool HasControlByte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) return true;
  }
  return false;
}

// The texts of an entry line, or nothing when the line is not a valid entry.
std::optional<std::pair<std::string_view, LangTexts>> ParseEntry(std::string_view line) {
  // Each field ends at a delimiter. For "Btn\x01OK\x01\x01", the fields are "Btn", "OK" and "",
  // and start ends equal to the line size, so the count check below accepts the line with an empty
  // second text.
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t pos; (pos = line.find(kLangDelim, start)) != std::string_view::npos;) {
    fields.push_back(line.substr(start, pos - start));
    start = pos + 1;
  }
  // key, one text per language, and nothing after the final delimiter.
  if (fields.size() != kNumOfLanguages + 1 || start != line.size()) return std::nullopt;
  // The key is the only field that must be non-empty. Texts may be empty, which leaves Lookup to
  // fall back to language 1.
  const std::string_view key = fields[0];
  if (key.empty() || key.size() > kMaxKeyLength || HasControlByte(key)) return std::nullopt;
  LangTexts texts;
  // Field i holds language number i, and it is stored at index i - 1 as LangTexts requires.
  for (int language = 1; language <= kNumOfLanguages; ++language) {
    const std::string_view text = fields[language];
    if (text.size() > kMaxTextLength || HasControlByte(text)) return std::nullopt;
    if (IsDoubleByteLanguage(language) && !IsValidCp932(text)) return std::nullopt;
    texts[language - 1] = std::string(text);
  }
  // The key view points into the caller's bytes. ParseLangTable copies it into a std::string
  // before storing it.
  return std::make_pair(key, texts);
}

}  // namespace

// Expects a valid LangSection value, since the array is indexed without a range check.
const char* SectionName(LangSection section) { return kSectionNames[static_cast<int>(section)]; }

void LangTable::Set(LangSection section, const std::string& key, const LangTexts& texts) {
  // operator[] inserts a new key or overwrites all texts of an existing one, empty texts included,
  // unlike Merge.
  sections_[static_cast<int>(section)][key] = texts;
}

const LangTexts* LangTable::Find(LangSection section, std::string_view key) const {
  const LangEntries& entries = sections_[static_cast<int>(section)];
  // The transparent comparator std::less<> lets find take a string_view without building a
  // std::string.
  const auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second;
}

const LangEntries& LangTable::Entries(LangSection section) const {
  return sections_[static_cast<int>(section)];
}

// A key present in two sections counts twice.
size_t LangTable::EntryCount() const {
  size_t count = 0;
  for (const LangEntries& entries : sections_) count += entries.size();
  return count;
}

void LangTable::Merge(const LangTable& other) {
  for (int s = 0; s < kNumOfSections; ++s) {
    for (const auto& [key, texts] : other.sections_[s]) {
      // operator[] adds an unknown key with all texts empty before the copy. For example, stored
      // {"Yes", "A"} merged with {"", "B"} becomes {"Yes", "B"}.
      LangTexts& stored = sections_[s][key];
      for (int i = 0; i < kNumOfLanguages; ++i) {
        if (!texts[i].empty()) stored[i] = texts[i];
      }
    }
  }
}

std::string_view TakeLine(std::string_view* rest) {
  // When there is no LF, find gives npos, so the whole rest becomes the line and rest becomes
  // empty. For "ab\r\ncd", the first call gives "ab" and leaves "cd"; the next call gives "cd" and
  // leaves nothing.
  const size_t end = rest->find('\n');
  std::string_view line = rest->substr(0, end);
  rest->remove_prefix(end == std::string_view::npos ? rest->size() : end + 1);
  // Only one trailing CR is dropped.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

LangTable ParseLangTable(std::string_view bytes) {
  LangTable table;
  std::optional<LangSection> section;
  // The loop stops on empty input, which meets TakeLine's precondition of a non-empty rest.
  while (!bytes.empty()) {
    const std::string_view line = TakeLine(&bytes);
    if (line.empty()) continue;
    // Every non-empty line without a delimiter is treated as a section line, so any stray text
    // line resets the current section.
    if (line.find(kLangDelim) == std::string_view::npos) {
      section = SectionFromName(line);  // an unknown section skips its entries
      continue;
    }
    if (!section) continue;
    // A repeated key replaces the earlier entry, because Set overwrites.
    if (auto entry = ParseEntry(line))
      table.Set(*section, std::string(entry->first), entry->second);
  }
  return table;
}

}  // namespace lang
