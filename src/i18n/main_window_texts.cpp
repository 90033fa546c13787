/*
 * Builds, once, the list that ties each main-window control to the text ids it shows, each in a
 * given slot. The slots are the captions from kCaptions, the combo-box items by position, a
 * presets button, a size-unit suffix, and the column headers of three lists. MainWindowTexts
 * returns a view of that list. ControlTextValue turns one entry into display text through a
 * LanguageTable, putting a space before unit suffixes. ComboBoxesResetByLanguage names the three
 * combo boxes whose items come from this list.
 */
#include "i18n/main_window_texts.h"

#include <iterator>
#include <vector>

namespace orvalin {

namespace {

// Controls that show one text id each; several names share one id where the
// main window repeats a command (list menu, toolbar, popup).
using T = TextId;

// control refers to a string literal, which has static storage, so the view stays valid for as
// long as the program runs.
struct CaptionOfControl {
  TextId text_id;
  std::string_view control;
};

// Each entry becomes one caption entry, in this order. Several controls can share an id;
// kProperties, for example, serves six controls, and kMatchArtist serves one box per tag kind.
constexpr CaptionOfControl kCaptions[] = {
    {T::kFile, "mmFile"},
    {T::kRecycleBinMenu, "mmRecycleBin"},
    {T::kViewMenu, "mmView"},
    {T::kDupesMenu, "mmDupes"},
    {T::kHelpMenu, "mmHelp"},
    {T::kRunFileManager, "mmRunExplorer"},
    {T::kConnectNetworkDrive, "mmAddNetDisk"},
    {T::kDisconnectNetworkDrive, "mmDelNetDisk"},
    {T::kExit, "mmExit"},
    {T::kOpenRecycleBin, "mmOpenRecycleBin"},
    {T::kEmptyRecycleBin, "mmEmptyRecycleBin"},
    {T::kThemes, "mmThemes"},
    {T::kShowFolderBrowser, "mmShowFolderBrowser"},
    {T::kFoldersTab, "tsFolders"},
    {T::kExplorerTab, "tsExplorer"},
    {T::kSettingsTab, "tsSettings"},
    {T::kResultTab, "tsResult"},
    {T::kClearResult, "btnClearResult"},
    {T::kIncludedFolders, "L_InclideFolders"},
    {T::kExcludedFolders, "L_ExclideFolders"},
    {T::kAddPath, "ac_AddInFolder"},
    {T::kAddPath, "ac_AddExFolder"},
    {T::kDeletePath, "ac_DelInFolder"},
    {T::kDeletePath, "ac_DelExFolder"},
    {T::kEditPath, "ac_EditInFolder"},
    {T::kEditPath, "ac_EditExFolder"},
    {T::kDeleteAllPaths, "ac_DelAllInFolders"},
    {T::kDeleteAllPaths, "ac_DelAllExFolders"},
    {T::kProperties, "btn_PropertiesInFolder"},
    {T::kProperties, "btn_PropertiesExFolder"},
    {T::kProperties, "pmPropertiesFiles1"},
    {T::kProperties, "pmPropertiesFiles2"},
    {T::kProperties, "pmmPropertiesFiles2"},
    {T::kProperties, "pmPropertiesFilesFS"},
    {T::kProcessSubfolders, "cbProcessSubfolders"},
    {T::kSkipZeroLengthFiles, "cbSkipZeroLengthFiles"},
    {T::kSearchDuplicatesNow, "btnStartSearch"},
    {T::kMatchBy, "gbMatchBy"},
    {T::kMatchFileName, "cbFileName"},
    {T::kMatchFileSize, "cbFileSize"},
    {T::kMatchContents, "cbContents"},
    {T::kMatchArtist, "cbArtistMP3_1"},
    {T::kMatchArtist, "cbArtistMP3_2"},
    {T::kMatchArtist, "cbArtistWMA"},
    {T::kMatchArtist, "cbArtistOGG"},
    {T::kMatchAlbum, "cbAlbumMP3_1"},
    {T::kMatchAlbum, "cbAlbumMP3_2"},
    {T::kMatchAlbum, "cbAlbumWMA"},
    {T::kMatchAlbum, "cbAlbumOGG"},
    {T::kMatchSongTitle, "cbTitleMP3_1"},
    {T::kMatchSongTitle, "cbTitleMP3_2"},
    {T::kMatchSongTitle, "cbTitleWMA"},
    {T::kMatchSongTitle, "cbTitleOGG"},
    {T::kMatchComment, "cbCommentMP3_1"},
    {T::kMatchComment, "cbCommentMP3_2"},
    {T::kMatchComment, "cbCommentWMA"},
    {T::kMatchComment, "cbCommentOGG"},
    {T::kResetTagChoices, "btnTagsReset"},
    {T::kIncludeFiles, "GroupBoxIncludeFiles"},
    {T::kCustomizePresets, "pm_PresetsEditor"},
    {T::kAllFilesPreset, "mmmPresetAllFiles"},
    {T::kStartSearchGroup, "GroupBoxStartSearch"},
    {T::kFilterOnDate, "GroupBoxFilterOnDate"},
    {T::kUseFilterOnDate, "cbUseFilterOnDate"},
    {T::kFileAccessKind, "L_FileAccessKind"},
    {T::kDateFilterKind, "L_Kind"},
    {T::kDate1, "L_Date1"},
    {T::kDate2, "L_Date2"},
    {T::kSizeInBytes, "GroupBoxSizeInBytes"},
    {T::kUseFilterOnSize, "cbUseFilterOnSize"},
    {T::kSizeLabel, "L_Size"},
    {T::kAttributes, "GroupBoxAttributes"},
    {T::kReadOnly, "cbReadOnlyFiles"},
    {T::kHidden, "cbHiddenFiles"},
    {T::kArchive, "cbArchiveFiles"},
    {T::kSystem, "cbSystemFiles"},
    {T::kPreviewMode, "GroupBoxPreviewMode"},
    {T::kPreview, "GroupBoxPreview"},
    {T::kAutoDetectPreviewMode, "chkModeDetect"},
    {T::kPreviewText, "chkModeText"},
    {T::kPreviewBinary, "chkModeBinary"},
    {T::kPreviewHex, "chkModeHex"},
    {T::kPreviewMultimedia, "chkModeMedia"},
    {T::kPreviewInternet, "chkModeWeb"},
    {T::kPreviewUnicode, "chkModeUnicode"},
    {T::kPreviewRtf, "chkModeRTF"},
    {T::kActions, "btnActionForFiles"},
    {T::kActions, "btnActionForDupes"},
    {T::kDelete, "btnDeleteForDupes"},
    {T::kDelete, "mmmDeleteForDupes"},
    {T::kCopy, "btnCopyForDupes"},
    {T::kCopy, "mmmCopyForDupes"},
    {T::kMove, "btnMoveForDupes"},
    {T::kMove, "mmmMoveForDupes"},
    {T::kMarkDupes, "ac_MarkDupes"},
    {T::kMarkAllFiles, "ac_MarkAllFiles"},
    {T::kMarkAllFiles, "ac_1MarkAllFiles"},
    {T::kMarkAllFiles, "ac_MarkAllSF"},
    {T::kUnmarkAllFiles, "ac_UnmarkAllFiles"},
    {T::kUnmarkAllFiles, "ac_1UnMarkAllFiles"},
    {T::kUnmarkAllFiles, "ac_UnMarkAllSF"},
    {T::kInvertMarkers, "ac_InvertMarkers"},
    {T::kInvertMarkers, "ac_1InvertMarkers"},
    {T::kDeleteFile, "ac_DeleteFile"},
    {T::kDeleteMarkedFiles, "ac_DeleteAllMarkedFiles"},
    {T::kDeleteMarkedFiles, "ac_1DeleteAllMarkedFiles"},
    {T::kDeleteAllFiles, "ac_DeleteAllFiles"},
    {T::kDeleteAllFiles, "ac_1DeleteAllFiles"},
    {T::kCopyFileTo, "ac_CopyFileTo"},
    {T::kCopyFileTo, "ac_CopyFileTo1"},
    {T::kCopyMarkedFilesTo, "ac_CopyAllMarkedFilesTo"},
    {T::kCopyMarkedFilesTo, "ac_1CopyAllMarkedFiles"},
    {T::kCopyAllFilesTo, "ac_CopyAllFilesTo"},
    {T::kCopyAllFilesTo, "ac_1CopyAllFiles"},
    {T::kMoveFileTo, "ac_MoveFileTo"},
    {T::kMoveMarkedFilesTo, "ac_MoveAllMarkedFilesTo"},
    {T::kMoveMarkedFilesTo, "ac_1MoveAllMarkedFiles"},
    {T::kMoveAllFilesTo, "ac_MoveAllFilesTo"},
    {T::kMoveAllFilesTo, "ac_1MoveAllFiles"},
    {T::kNextDupes, "ac_NextDupes"},
    {T::kPreviousDupes, "ac_PrevDupes"},
    {T::kClearDeletedItems, "ac_ClearDeletedItems1"},
    {T::kClearDeletedItems, "ac_ClearDeletedItems2"},
    {T::kRenameFileAction, "ac_RenameFile2"},
    {T::kMarkFile, "pmMarkFile1"},
    {T::kMarkFile, "pmMarkFile2"},
    {T::kUnmarkFile, "pmUnMarkFile1"},
    {T::kUnmarkFile, "pmUnMarkFile2"},
    {T::kToolsMenu, "mmTools"},
    {T::kLanguageMenu, "mmLanguage"},
    {T::kAbout, "mmmAbout"},
    {T::kHelpContents, "mmmHelpContent"},
    {T::kWebHomePage, "mmmWebHomePage"},
    {T::kDownloadLatestVersion, "mmmDownload"},
    {T::kFileHashCalculator, "ac_FileHashCalculator"},
    {T::kBatchFileRename, "ac_BatchRename"},
    {T::kSearchOnlyForFiles, "cbSearchOnlyForFiles"},
    {T::kAddFiles, "ac_AddSearchFile"},
    {T::kDeleteFiles, "ac_DelSearchFile"},
    {T::kEditFileName, "ac_EditSearchFile"},
    {T::kClearFileList, "ac_DelAllSearchFile"},
    {T::kNewProject, "ac_NewProject"},
    {T::kOpenProject, "ac_OpenProject"},
    {T::kSaveProject, "ac_SaveProject"},
    {T::kSaveProjectAs, "ac_SaveProjectAs"},
    {T::kExportHashSearched, "ac_ExportHashSearched"},
    {T::kExportHashDupes, "ac_ExportHashDupes"},
    {T::kReopenProject, "mmReopenRroject"},
    {T::kRememberDigests, "cbRememberDigests"},
    {T::kMarkAfterSearch, "cbMarkAfterSearch"},
    {T::kChangeMarkRules, "btnChangeMarks"},
    {T::kUndoLastCleanup, "ac_UndoLastCleanup"},
    {T::kCleanupHistory, "ac_CleanupHistory"},
    {T::kClearDigestCache, "ac_ClearDigestCache"},
    {T::kMatchAllCriteria, "cbMatchAllCriteria"},
    {T::kProtectedFolders, "L_ProtclideFolders"},
    {T::kSelectByRulesAction, "ac_SelectByRules"},
    {T::kReplaceWithHardLinks, "ac_ReplaceWithHardLinks"},
    {T::kReplaceWithSymbolicLinks, "ac_ReplaceWithSymbolicLinks"},
    {T::kReplaceWithClones, "ac_ReplaceWithClones"},
};

// AddItems uses the array position as the item index, so kAccessKinds[0] labels item 0. The order
// of each array must follow the order of the items in its combo box.
constexpr TextId kAccessKinds[] = {T::kAccessAny, T::kAccessCreated, T::kAccessModified, T::kAccessOpened};
constexpr TextId kDateKinds[] = {T::kDateBetween, T::kDateAfter, T::kDateBefore, T::kDateSame};
constexpr TextId kSizeKinds[] = {T::kSizeAtMost, T::kSizeAtLeast};

// Headers of vstFilesSearched, column by column.
constexpr TextId kSearchedHeaders[] = {
    T::kNumberHeader,     T::kFoundFilesHeader, T::kSizeHeader,         T::kCreationTimeHeader,
    T::kAccessTimeHeader, T::kWriteTimeHeader,  T::kHashHeader,         T::kArtistMp3v1Header,
    T::kAlbumMp3v1Header, T::kTitleMp3v1Header, T::kCommentMp3v1Header, T::kArtistMp3v2Header,
    T::kAlbumMp3v2Header, T::kTitleMp3v2Header, T::kCommentMp3v2Header, T::kArtistWmaHeader,
    T::kAlbumWmaHeader,   T::kTitleWmaHeader,   T::kCommentWmaHeader,   T::kArtistOggHeader,
    T::kAlbumOggHeader,   T::kTitleOggHeader,   T::kCommentOggHeader,
};
// The static_assert below ties this count to kSearchedHeaders. Adding a header without raising the
// count, or the other way round, fails to compile.
constexpr int kSearchedColumns = 23;       // columns 0 to 22 of vstFilesSearched and vstFiles
// Duplicates-list columns from 8 up show the searched-files header one position to their left,
// because the status column is inserted at 7.
constexpr int kFirstTagColumnOfDupes = 8;  // the duplicates list puts its status column at 7
static_assert(std::size(kSearchedHeaders) == kSearchedColumns);

// N is deduced from the array, so each element yields one kItem entry whose index is its position.
template <std::size_t N>
void AddItems(std::vector<ControlText>& texts, std::string_view control, const TextId (&items)[N]) {
  for (std::size_t item = 0; item < N; ++item)
    texts.push_back({control, TextSlot::kItem, static_cast<int>(item), items[item]});
}

// Entries come out in this order: captions, the presets button, the items of three combo boxes,
// the unit suffix, then the headers of vstFilesSearched (23), vstFilesDuplicates (24) and vstFiles
// (23).
std::vector<ControlText> BuildMainWindowTexts() {
  std::vector<ControlText> texts;
  for (const CaptionOfControl& caption : kCaptions) {
    texts.push_back({caption.control, TextSlot::kCaption, 0, caption.text_id});
  }
  texts.push_back({"edFileMask", TextSlot::kPresetsButton, 0, T::kPresets});
  AddItems(texts, "cbDateFilterFileAccess", kAccessKinds);
  AddItems(texts, "cbDateFilterKind", kDateKinds);
  AddItems(texts, "cbFilterOnSize", kSizeKinds);
  texts.push_back({"edFileSize", TextSlot::kUnitSuffix, 0, T::kBytesUnit});

  for (int column = 0; column < kSearchedColumns; ++column) {
    texts.push_back({"vstFilesSearched", TextSlot::kColumnHeader, column, kSearchedHeaders[column]});
  }
  // The duplicates list repeats the searched-files headers but has its own
  // path header (1), a status column (7) and the tag columns one further right.
  for (int column = 0; column <= 6; ++column) {
    // Columns 0 to 6 reuse the searched headers by the same index, except column 1, which gets the
    // duplicates' own path header.
    const TextId text_id = column == 1 ? T::kDuplicateFilesHeader : kSearchedHeaders[column];
    texts.push_back({"vstFilesDuplicates", TextSlot::kColumnHeader, column, text_id});
  }
  texts.push_back({"vstFilesDuplicates", TextSlot::kColumnHeader, 7, T::kStatusHeader});
  // The upper bound of 24 covers duplicates columns 8 to 23. Each reads header column - 1, so
  // column 8 takes kArtistMp3v1Header and column 23 takes kCommentOggHeader at index 22. That
  // keeps every read inside kSearchedHeaders.
  for (int column = kFirstTagColumnOfDupes; column < kSearchedColumns + 1; ++column) {
    texts.push_back({"vstFilesDuplicates", TextSlot::kColumnHeader, column, kSearchedHeaders[column - 1]});
  }
  for (int column = 0; column < kSearchedColumns; ++column) {
    // vstFiles has the same 23 columns as vstFilesSearched, with its own header at column 1.
    const TextId text_id = column == 1 ? T::kFilesHeader : kSearchedHeaders[column];
    texts.push_back({"vstFiles", TextSlot::kColumnHeader, column, text_id});
  }
  return texts;
}

// These are exactly the three combo boxes that BuildMainWindowTexts fills with kItem entries.
constexpr std::string_view kResetComboBoxes[] = {"cbDateFilterFileAccess", "cbDateFilterKind",
                                                 "cbFilterOnSize"};

}  // namespace

// The function-local static is built once, even when callers race. The returned span refers to
// that vector and stays valid for the life of the program.
std::span<const ControlText> MainWindowTexts() {
  static const std::vector<ControlText> texts = BuildMainWindowTexts();
  return texts;
}

// A suffix gets a leading space, so a text "X" shows as " X". A missing id gives "" for other
// slots, but a single space for a suffix.
std::string ControlTextValue(const LanguageTable& table, const ControlText& entry) {
  if (entry.slot == TextSlot::kUnitSuffix) return " " + table.LookupText(entry.text_id);
  return table.LookupText(entry.text_id);
}

// The span refers to a constexpr array and holds three names.
std::span<const std::string_view> ComboBoxesResetByLanguage() { return kResetComboBoxes; }

}  // namespace orvalin
