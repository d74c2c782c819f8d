// The dictionary file "AdminInst.sil": the texts of both languages for every
// window, as blocks in the table layout (lang_table.h), each block opened by a
// line "[WindowName]". Lines before the first block are ignored. The format is
// described for translators and tool writers in docs/dictionary.md.
#ifndef LANG_DICTIONARY_H_
#define LANG_DICTIONARY_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "lang/lang_table.h"
#include "platform/env.h"

namespace lang {

// A dictionary file larger than this is not a dictionary and loads nothing.
constexpr uint32_t kMaxDictionaryBytes = 1u << 20;

// The tables of a dictionary, by window name.
using Dictionary = std::map<std::string, LangTable, std::less<>>;

// Parses the bytes of a dictionary file, taking what it can (see
// lang_table.h for what an entry line must be). A block named twice is merged.
Dictionary ParseDictionary(std::string_view bytes);

// Reads the whole file `path` into `*bytes`, retrying refused system calls
// as the archive's file layer does. Returns false, leaving `*bytes` empty,
// when the file is missing, cannot be opened or read after the retries, or
// is larger than kMaxDictionaryBytes.
bool ReadDictionaryFile(platform::Env* env, const std::string& path, std::string* bytes);

}  // namespace lang

#endif  // LANG_DICTIONARY_H_
