// The built-in tables of both windows: their exact layout (sections in order,
// 0x01 delimiters, CR LF) and their contents as the program reads them.
#include "lang/catalogue.h"

#include <gtest/gtest.h>

#include <vector>

#include "lang/lang_table.h"

namespace lang {
namespace {

// The eleven section header names, in the order every built-in table must list them, including
// sections that have no entries.
const std::vector<std::string> kSectionOrder = {
    "stCaptions",   "stHints",        "stDisplayLabels", "stFonts",
    "stMultiLines", "stDlgsCaptions", "stStrings",       "stOtherStrings",
    "stLocales",    "stCollections",  "stCharSets"};

// The section lines of a table, in the order they appear.
std::vector<std::string> SectionLines(std::string_view table) {
  // Any line without a 0x01 counts as a section header, because every entry line contains the
  // delimiter. Empty sections still appear, so "stLocales\r\nstCollections\r\n" yields both names.
  std::vector<std::string> sections;
  while (!table.empty()) {
    const std::string_view line = TakeLine(&table);
    if (line.find(kLangDelim) == std::string_view::npos) sections.emplace_back(line);
  }
  return sections;
}

TEST(Catalogue, TablesHaveEverySectionInOrderAndCrLfLines) {
  for (const std::string_view table : {kMainWindowTable, kSecondaryWindowTable}) {
    EXPECT_EQ(SectionLines(table), kSectionOrder);
    // The size is checked before substr(size - 2), because a shorter table would make that index
    // wrap around.
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table.substr(table.size() - 2), "\r\n");
    // Every LF is preceded by CR, and no CR stands alone.
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i] == '\n') {
        EXPECT_EQ(table[i - 1], '\r') << i;
      }
      if (table[i] == '\r') {
        EXPECT_EQ(table[i + 1], '\n') << i;
      }
    }
  }
}

// An entry is the key, 0x01, the English text, 0x01, the Japanese text, 0x01, then CR LF. Built-in
// Japanese texts are empty. PanelPicFrame shows that an entry with both texts empty is still
// written. The secondary table opens with five empty sections before its dialog captions and ends
// with empty sections after Help.
TEST(Catalogue, EntryBytesAreKeyThenTwoDelimitedTexts) {
  EXPECT_NE(kMainWindowTable.find("stStrings\r\nIDS_2\x01Unable to get readme file.\x01\x01\r\n"),
            std::string_view::npos);
  EXPECT_NE(kMainWindowTable.find("\r\nPanelPicFrame\x01\x01\x01\r\n"), std::string_view::npos);
  EXPECT_NE(kMainWindowTable.find("stOtherStrings\r\nTFormMain.HelpFile\x01\x01\x01\r\n"
                                  "stLocales\r\nstCollections\r\nstCharSets\r\n"),
            std::string_view::npos);
  const std::string_view secondary_start =
      "stCaptions\r\nstHints\r\nstDisplayLabels\r\nstFonts\r\nstMultiLines\r\n"
      "stDlgsCaptions\r\nWarning\x01Warning\x01\x01\r\n";
  EXPECT_EQ(kSecondaryWindowTable.substr(0, secondary_start.size()), secondary_start);
  const std::string_view secondary_end =
      "Help\x01&Help\x01\x01\r\nstStrings\r\nstOtherStrings\r\nstLocales\r\n"
      "stCollections\r\nstCharSets\r\n";
  EXPECT_EQ(kSecondaryWindowTable.substr(kSecondaryWindowTable.size() - secondary_end.size()),
            secondary_end);
}

// Every case must have its English text and an empty Japanese text.
TEST(Catalogue, MainWindowTexts) {
  const LangTable table = ParseLangTable(kMainWindowTable);
  const struct {
    LangSection section;
    const char* key;
    const char* english;
  } cases[] = {
      {LangSection::kStrings, "IDS_2", "Unable to get readme file."},
      {LangSection::kStrings, "IDS_3", "Next"},
      {LangSection::kStrings, "IDS_6", "Install"},
      {LangSection::kStrings, "IDS_7", " Configuration Administrator was successfully installed"},
      {LangSection::kStrings, "IDS_8", "Errors were encountered while installing "},
      {LangSection::kStrings, "IDS_9", " Configuration Administrator"},
      {LangSection::kStrings, "IDS_10", " was successfully uninstalled"},
      {LangSection::kStrings, "IDS_11", "Halvane Administrator Install"},
      {LangSection::kStrings, "IDS_12", "Version : "},
      {LangSection::kStrings, "IDS_13", "Halvane Administrator successfully installed."},
      {LangSection::kStrings, "IDS_15", "HVC file successfully customized."},
      {LangSection::kStrings, "IDS_16", "Unable to customize HVC file."},
      {LangSection::kStrings, "IDS_19", "Administrator file successfully customized."},
      {LangSection::kStrings, "IDS_21",
       "Administrator process successfully started in UPDATE-mode."},
      {LangSection::kStrings, "IDS_22",
       "Unable to start Halvane Administrator process in UPDATE-mode."},
      {LangSection::kStrings, "IDS_23", "Unable to customize Halvane Administrator file."},
      {LangSection::kStrings, "IDS_25", "Unable to install Halvane Administrator."},
      {LangSection::kStrings, "IDS_26", "Administrator Setup"},
      {LangSection::kStrings, "DAMAGED_SETUP",
       "The setup file is damaged or incomplete; nothing was changed."},
      {LangSection::kStrings, "ALREADY_RUNNING",
       "Another Halvane Enterprise setup program is already running. Wait until it has "
       "finished, then try again."},
      {LangSection::kCaptions, "TFormMain", "Halvane Professional Setup"},
      {LangSection::kCaptions, "PanelPicFrame", ""},
      {LangSection::kCaptions, "PanelPic", "PanelPic"},
      {LangSection::kCaptions, "BitBtnPrevious", "&Previous"},
      {LangSection::kCaptions, "BitBtnNext", "&Next"},
      {LangSection::kCaptions, "BitBtnCancel", "&Cancel"},
      {LangSection::kCaptions, "LabelVersion", "4.00.000.0000"},
      {LangSection::kCaptions, "PanelSecondForm", "PanelSecondForm"},
      {LangSection::kHints, "InstallImage", ""},
      {LangSection::kFonts, "LabelVersion", "MS Sans Serif"},
      {LangSection::kCharSets, "BitBtnNext", "DEFAULT_CHARSET"},
      {LangSection::kOtherStrings, "TFormMain.HelpFile", ""},
      {LangSection::kDlgsCaptions, "No To All", "N&o to All"},
  };
  for (const auto& c : cases) {
    const LangTexts* texts = table.Find(c.section, c.key);
    ASSERT_NE(texts, nullptr) << c.key;
    EXPECT_EQ((*texts)[0], c.english) << c.key;
    EXPECT_EQ((*texts)[1], "") << c.key;
  }
  // Entry counts per section, in section order, totalling 63.
  const size_t counts[kNumOfSections] = {8, 9, 0, 5, 0, 15, 20, 1, 0, 0, 5};
  for (int s = 0; s < kNumOfSections; ++s) {
    EXPECT_EQ(table.Entries(static_cast<LangSection>(s)).size(), counts[s]) << s;
  }
  // The shortcut key is not in the built-in table; its texts come only from the dictionary.
  EXPECT_EQ(table.Find(LangSection::kStrings, kKeyShortcut), nullptr);
}

TEST(Catalogue, BothWindowsShareTheDialogCaptions) {
  const LangTable main_table = ParseLangTable(kMainWindowTable);
  const LangTable secondary = ParseLangTable(kSecondaryWindowTable);
  // The dialog captions also number 15 in the main table, so comparing counts shows the secondary
  // table holds nothing but those shared captions.
  EXPECT_EQ(secondary.EntryCount(), 15u);
  EXPECT_EQ(secondary.Entries(LangSection::kDlgsCaptions),
            main_table.Entries(LangSection::kDlgsCaptions));
  const LangTexts* yes_to_all = secondary.Find(LangSection::kDlgsCaptions, "Yes To All");
  ASSERT_NE(yes_to_all, nullptr);
  EXPECT_EQ((*yes_to_all)[0], "Yes to &All");
}

}  // namespace
}  // namespace lang
