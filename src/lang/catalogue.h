// The message catalogue: the translation tables built into the two windows,
// stored in the table layout (see lang_table.h) with English texts only; every
// Japanese text is empty and comes from the dictionary file. The keys below
// are the messages the program fetches with GetTextOrDefault.
#ifndef LANG_CATALOGUE_H_
#define LANG_CATALOGUE_H_

#include <string_view>

namespace lang {

// Names of the windows, which are also the names of their dictionary blocks.
constexpr std::string_view kMainWindowName = "TFormMain";
constexpr std::string_view kSecondaryWindowName = "TFormSecondary";

// The built-in table of the main window and of the secondary window.
extern const std::string_view kMainWindowTable;
extern const std::string_view kSecondaryWindowTable;

// Keys that only the dictionary supplies; without it their texts are empty.
constexpr std::string_view kKeyShortcut = "SHORTCUT";
constexpr std::string_view kKeyUninstOk = "UNINST_OK";
constexpr std::string_view kKeyUninstFail = "UNINST_FAIL";

}  // namespace lang

#endif  // LANG_CATALOGUE_H_
