#include "i18n/main_window_texts.h"

#include <vector>

namespace orvalin {

namespace {

// Controls that show one text id each; several names share one id where the
// main window repeats a command (list menu, toolbar, popup).
struct CaptionOfControl {
  int text_id;
  std::string_view control;
};

constexpr CaptionOfControl kCaptions[] = {
    {0, "mmFile"},
    {1, "mmRecycleBin"},
    {2, "mmView"},
    {3, "mmDupes"},
    {4, "mmHelp"},
    {5, "mmRunExplorer"},
    {6, "mmAddNetDisk"},
    {7, "mmDelNetDisk"},
    {8, "mmExit"},
    {9, "mmOpenRecycleBin"},
    {10, "mmEmptyRecycleBin"},
    {11, "mmThemes"},
    {12, "mmShowFolderBrowser"},
    {13, "tsFolders"},
    {14, "tsExplorer"},
    {15, "tsSettings"},
    {16, "tsResult"},
    {17, "btnClearResult"},
    {18, "L_InclideFolders"},
    {19, "L_ExclideFolders"},
    {20, "ac_AddInFolder"},
    {20, "ac_AddExFolder"},
    {21, "ac_DelInFolder"},
    {21, "ac_DelExFolder"},
    {22, "ac_EditInFolder"},
    {22, "ac_EditExFolder"},
    {23, "ac_DelAllInFolders"},
    {23, "ac_DelAllExFolders"},
    {24, "btn_PropertiesInFolder"},
    {24, "btn_PropertiesExFolder"},
    {24, "pmPropertiesFiles1"},
    {24, "pmPropertiesFiles2"},
    {24, "pmmPropertiesFiles2"},
    {24, "pmPropertiesFilesFS"},
    {25, "cbProcessSubfolders"},
    {26, "cbSkipZeroLengthFiles"},
    {27, "btnStartSearch"},
    {28, "gbMatchBy"},
    {29, "cbFileName"},
    {30, "cbFileSize"},
    {31, "cbContents"},
    {32, "cbArtistMP3_1"},
    {32, "cbArtistMP3_2"},
    {32, "cbArtistWMA"},
    {32, "cbArtistOGG"},
    {33, "cbAlbumMP3_1"},
    {33, "cbAlbumMP3_2"},
    {33, "cbAlbumWMA"},
    {33, "cbAlbumOGG"},
    {34, "cbTitleMP3_1"},
    {34, "cbTitleMP3_2"},
    {34, "cbTitleWMA"},
    {34, "cbTitleOGG"},
    {35, "cbCommentMP3_1"},
    {35, "cbCommentMP3_2"},
    {35, "cbCommentWMA"},
    {35, "cbCommentOGG"},
    {36, "btnTagsReset"},
    {37, "GroupBoxIncludeFiles"},
    {39, "pm_PresetsEditor"},
    {40, "mmmPresetAllFiles"},
    {41, "GroupBoxStartSearch"},
    {42, "GroupBoxFilterOnDate"},
    {43, "cbUseFilterOnDate"},
    {44, "L_FileAccessKind"},
    {45, "L_Kind"},
    {46, "L_Date1"},
    {47, "L_Date2"},
    {56, "GroupBoxSizeInBytes"},
    {57, "cbUseFilterOnSize"},
    {58, "L_Size"},
    {62, "GroupBoxAttributes"},
    {63, "cbReadOnlyFiles"},
    {64, "cbHiddenFiles"},
    {65, "cbArchiveFiles"},
    {66, "cbSystemFiles"},
    {67, "GroupBoxPreviewMode"},
    {68, "GroupBoxPreview"},
    {69, "chkModeDetect"},
    {70, "chkModeText"},
    {71, "chkModeBinary"},
    {72, "chkModeHex"},
    {73, "chkModeMedia"},
    {74, "chkModeWeb"},
    {75, "chkModeUnicode"},
    {76, "chkModeRTF"},
    {77, "btnActionForFiles"},
    {77, "btnActionForDupes"},
    {78, "btnDeleteForDupes"},
    {78, "mmmDeleteForDupes"},
    {79, "btnCopyForDupes"},
    {79, "mmmCopyForDupes"},
    {80, "btnMoveForDupes"},
    {80, "mmmMoveForDupes"},
    {81, "ac_MarkDupes"},
    {82, "ac_MarkAllFiles"},
    {82, "ac_1MarkAllFiles"},
    {82, "ac_MarkAllSF"},
    {83, "ac_UnmarkAllFiles"},
    {83, "ac_1UnMarkAllFiles"},
    {83, "ac_UnMarkAllSF"},
    {84, "ac_InvertMarkers"},
    {84, "ac_1InvertMarkers"},
    {85, "ac_DeleteFile"},
    {86, "ac_DeleteAllMarkedFiles"},
    {86, "ac_1DeleteAllMarkedFiles"},
    {87, "ac_DeleteAllFiles"},
    {87, "ac_1DeleteAllFiles"},
    {88, "ac_CopyFileTo"},
    {88, "ac_CopyFileTo1"},
    {89, "ac_CopyAllMarkedFilesTo"},
    {89, "ac_1CopyAllMarkedFiles"},
    {90, "ac_CopyAllFilesTo"},
    {90, "ac_1CopyAllFiles"},
    {91, "ac_MoveFileTo"},
    {92, "ac_MoveAllMarkedFilesTo"},
    {92, "ac_1MoveAllMarkedFiles"},
    {93, "ac_MoveAllFilesTo"},
    {93, "ac_1MoveAllFiles"},
    {94, "ac_NextDupes"},
    {95, "ac_PrevDupes"},
    {96, "ac_ClearDeletedItems1"},
    {96, "ac_ClearDeletedItems2"},
    {97, "ac_RenameFile2"},
    {98, "pmMarkFile1"},
    {98, "pmMarkFile2"},
    {99, "pmUnMarkFile1"},
    {99, "pmUnMarkFile2"},
    {160, "mmTools"},
    {161, "mmLanguage"},
    {168, "mmmAbout"},
    {170, "mmmHelpContent"},
    {171, "mmmWebHomePage"},
    {172, "mmmDownload"},
    {173, "ac_FileHashCalculator"},
    {174, "ac_BatchRename"},
    {222, "cbSearchOnlyForFiles"},
    {224, "ac_AddSearchFile"},
    {225, "ac_DelSearchFile"},
    {226, "ac_EditSearchFile"},
    {227, "ac_DelAllSearchFile"},
    {232, "ac_NewProject"},
    {233, "ac_OpenProject"},
    {234, "ac_SaveProject"},
    {235, "ac_SaveProjectAs"},
    {236, "ac_ExportHashSearched"},
    {237, "ac_ExportHashDupes"},
    {246, "mmReopenRroject"},
    {270, "cbRememberDigests"},
    {271, "ac_ClearDigestCache"},
    {310, "cbMatchAllCriteria"},
};

constexpr int kFirstHeaderId = 100;        // "N", header of column 0 of the searched-files list
constexpr int kSearchedColumns = 23;       // columns 0 to 22 of vstFilesSearched and vstFiles
constexpr int kFirstTagColumnOfDupes = 8;  // the duplicates list puts its status column at 7

std::vector<ControlText> BuildMainWindowTexts() {
  std::vector<ControlText> texts;
  for (const CaptionOfControl& caption : kCaptions) {
    texts.push_back({caption.control, TextSlot::kCaption, 0, caption.text_id});
  }
  texts.push_back({"edFileMask", TextSlot::kPresetsButton, 0, 38});
  for (int item = 0; item < 4; ++item) {
    texts.push_back({"cbDateFilterFileAccess", TextSlot::kItem, item, 48 + item});
  }
  for (int item = 0; item < 4; ++item)
    texts.push_back({"cbDateFilterKind", TextSlot::kItem, item, 52 + item});
  for (int item = 0; item < 2; ++item) texts.push_back({"cbFilterOnSize", TextSlot::kItem, item, 59 + item});
  texts.push_back({"edFileSize", TextSlot::kUnitSuffix, 0, 61});

  for (int column = 0; column < kSearchedColumns; ++column) {
    texts.push_back({"vstFilesSearched", TextSlot::kColumnHeader, column, kFirstHeaderId + column});
  }
  // The duplicates list repeats the searched-files headers but has its own
  // path header (1), a status column (7) and the tag columns one further right.
  for (int column = 0; column <= 6; ++column) {
    const int text_id = column == 1 ? 123 : kFirstHeaderId + column;
    texts.push_back({"vstFilesDuplicates", TextSlot::kColumnHeader, column, text_id});
  }
  texts.push_back({"vstFilesDuplicates", TextSlot::kColumnHeader, 7, 124});
  for (int column = kFirstTagColumnOfDupes; column < kSearchedColumns + 1; ++column) {
    texts.push_back({"vstFilesDuplicates", TextSlot::kColumnHeader, column, kFirstHeaderId + column - 1});
  }
  for (int column = 0; column < kSearchedColumns; ++column) {
    const int text_id = column == 1 ? 223 : kFirstHeaderId + column;
    texts.push_back({"vstFiles", TextSlot::kColumnHeader, column, text_id});
  }
  return texts;
}

constexpr std::string_view kResetComboBoxes[] = {"cbDateFilterFileAccess", "cbDateFilterKind",
                                                 "cbFilterOnSize"};

}  // namespace

std::span<const ControlText> MainWindowTexts() {
  static const std::vector<ControlText> texts = BuildMainWindowTexts();
  return texts;
}

std::string ControlTextValue(const LanguageTable& table, const ControlText& entry) {
  if (entry.slot == TextSlot::kUnitSuffix) return " " + table.LookupText(entry.text_id);
  return table.LookupText(entry.text_id);
}

std::span<const std::string_view> ComboBoxesResetByLanguage() { return kResetComboBoxes; }

}  // namespace orvalin
