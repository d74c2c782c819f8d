// The built-in translation tables of the main and the secondary window, byte
// for byte as the windows store them: section lines in their fixed order, and
// entries "key" 0x01 English 0x01 Japanese 0x01, each line ended by CR LF.
#include "lang/catalogue.h"

namespace lang {

// clang-format off
// The delimiter and line end, kept as separate literals so that a following
// letter is never read as part of a hexadecimal escape.
#define D "\x01"
#define EOL "\r\n"
// An entry with an English text and an empty Japanese one.
#define ENTRY(key, english) key D english D D EOL

// The message-dialog captions and buttons, identical in both windows.
#define DLGS_CAPTIONS \
    "stDlgsCaptions" EOL \
    ENTRY("Warning", "Warning") \
    ENTRY("Error", "Error") \
    ENTRY("Information", "Information") \
    ENTRY("Confirm", "Confirm") \
    ENTRY("Yes", "&Yes") \
    ENTRY("No", "&No") \
    ENTRY("OK", "OK") \
    ENTRY("Cancel", "Cancel") \
    ENTRY("Abort", "&Abort") \
    ENTRY("Retry", "&Retry") \
    ENTRY("Ignore", "&Ignore") \
    ENTRY("All", "&All") \
    ENTRY("No To All", "N&o to All") \
    ENTRY("Yes To All", "Yes to &All") \
    ENTRY("Help", "&Help")

const std::string_view kMainWindowTable =
    "stCaptions" EOL
    ENTRY("TFormMain", "Halvane Professional Setup")
    ENTRY("PanelPicFrame", "")
    ENTRY("PanelPic", "PanelPic")
    ENTRY("BitBtnPrevious", "&Previous")
    ENTRY("BitBtnNext", "&Next")
    ENTRY("BitBtnCancel", "&Cancel")
    ENTRY("LabelVersion", "4.00.000.0000")
    ENTRY("PanelSecondForm", "PanelSecondForm")
    "stHints" EOL
    ENTRY("TFormMain", "")
    ENTRY("PanelPicFrame", "")
    ENTRY("PanelPic", "")
    ENTRY("InstallImage", "")
    ENTRY("BitBtnPrevious", "")
    ENTRY("BitBtnNext", "")
    ENTRY("BitBtnCancel", "")
    ENTRY("LabelVersion", "")
    ENTRY("PanelSecondForm", "")
    "stDisplayLabels" EOL
    "stFonts" EOL
    ENTRY("TFormMain", "MS Sans Serif")
    ENTRY("BitBtnPrevious", "MS Sans Serif")
    ENTRY("BitBtnNext", "MS Sans Serif")
    ENTRY("BitBtnCancel", "MS Sans Serif")
    ENTRY("LabelVersion", "MS Sans Serif")
    "stMultiLines" EOL
    DLGS_CAPTIONS
    "stStrings" EOL
    ENTRY("IDS_2", "Unable to get readme file.")
    ENTRY("IDS_3", "Next")
    ENTRY("IDS_6", "Install")
    ENTRY("IDS_7", " Configuration Administrator was successfully installed")
    ENTRY("IDS_8", "Errors were encountered while installing ")
    ENTRY("IDS_9", " Configuration Administrator")
    ENTRY("IDS_10", " was successfully uninstalled")
    ENTRY("IDS_11", "Halvane Administrator Install")
    ENTRY("IDS_12", "Version : ")
    ENTRY("IDS_13", "Halvane Administrator successfully installed.")
    ENTRY("IDS_15", "HVC file successfully customized.")
    ENTRY("IDS_16", "Unable to customize HVC file.")
    ENTRY("IDS_19", "Administrator file successfully customized.")
    ENTRY("IDS_21", "Administrator process successfully started in UPDATE-mode.")
    ENTRY("IDS_22", "Unable to start Halvane Administrator process in UPDATE-mode.")
    ENTRY("IDS_23", "Unable to customize Halvane Administrator file.")
    ENTRY("IDS_25", "Unable to install Halvane Administrator.")
    ENTRY("IDS_26", "Administrator Setup")
    ENTRY("DAMAGED_SETUP", "The setup file is damaged or incomplete; nothing was changed.")
    ENTRY("ALREADY_RUNNING", "Another Halvane Enterprise setup program is already running. "
                             "Wait until it has finished, then try again.")
    "stOtherStrings" EOL
    ENTRY("TFormMain.HelpFile", "")
    "stLocales" EOL
    "stCollections" EOL
    "stCharSets" EOL
    ENTRY("TFormMain", "DEFAULT_CHARSET")
    ENTRY("BitBtnPrevious", "DEFAULT_CHARSET")
    ENTRY("BitBtnNext", "DEFAULT_CHARSET")
    ENTRY("BitBtnCancel", "DEFAULT_CHARSET")
    ENTRY("LabelVersion", "DEFAULT_CHARSET");

const std::string_view kSecondaryWindowTable =
    "stCaptions" EOL
    "stHints" EOL
    "stDisplayLabels" EOL
    "stFonts" EOL
    "stMultiLines" EOL
    DLGS_CAPTIONS
    "stStrings" EOL
    "stOtherStrings" EOL
    "stLocales" EOL
    "stCollections" EOL
    "stCharSets" EOL;

// clang-format on

#undef DLGS_CAPTIONS
#undef ENTRY
#undef EOL
#undef D

}  // namespace lang
