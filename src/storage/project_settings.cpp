/*
 * Lists every settings record of a project file in one fixed order. Each record goes to a visitor
 * with a reference to the project's value and its load default, so one walk serves writing,
 * reading and listing. Bool elements of the tag choices and of column visibility pass through a
 * local bool, giving the visitor a plain bool& that it can store into. Column layouts are first
 * padded or trimmed to the default column counts. They are then visited list by list: widths,
 * positions, and visibility for the lists that keep it.
 */
#include "storage/project_settings.h"

namespace orvalin {
namespace {

constexpr std::string_view kMain = kMainSection;
constexpr std::string_view kPaths = "fPaths";

// One key per tag choice; index i names p.tag_choices[i], so this order must match the order of
// the choices.
constexpr std::string_view kTagKeys[kTagCount] = {
    "cbArtistMP3_1", "cbAlbumMP3_1",   "cbTitleMP3_1", "cbCommentMP3_1", "cbArtistMP3_2", "cbAlbumMP3_2",
    "cbTitleMP3_2",  "cbCommentMP3_2", "cbArtistWMA",  "cbAlbumWMA",     "cbTitleWMA",    "cbCommentWMA",
    "cbArtistOGG",   "cbAlbumOGG",     "cbTitleOGG",   "cbCommentOGG",
};

// For example, ColumnKey("vstFiles", "W", 2) gives "vstFilesW2".
std::string ColumnKey(std::string_view list, std::string_view field, std::size_t column) {
  return std::string(list) + std::string(field) + std::to_string(column);
}

// All widths, then all positions, then (when the list keeps them) all visibility flags.
// Positions from `positions_kept` on were not always stored: without a record they stay as they are.
void VisitColumns(std::string_view list, ColumnLayout& layout, const ColumnLayout& defaults,
                  std::size_t positions_kept, bool has_visibility, ProjectSettingVisitor& visitor) {
  for (std::size_t i = 0; i < defaults.widths.size(); ++i) {
    visitor.Integer(kMain, ColumnKey(list, "W", i), layout.widths[i], defaults.widths[i], {});
  }
  for (std::size_t i = 0; i < defaults.positions.size(); ++i) {
    // With positions_kept 3, columns 0 to 2 fall back to their default positions; from column 3
    // on, the fallback is the current value, so a file that lacks the record leaves that column as
    // it was.
    const int fallback = i < positions_kept ? defaults.positions[i] : layout.positions[i];
    visitor.Integer(kMain, ColumnKey(list, "Pos", i), layout.positions[i], fallback, {});
  }
  if (!has_visibility) return;
  for (std::size_t i = 0; i < defaults.visible.size(); ++i) {
    bool visible = layout.visible[i];
    visitor.Bool(kMain, ColumnKey(list, "Vis", i), visible, defaults.visible[i]);
    layout.visible[i] = visible;
  }
}

// A layout read from elsewhere may be short; give it every column first.
void FitColumns(ColumnLayout& layout, const ColumnLayout& defaults) {
  // Pads missing widths and positions with 0 and missing visibility with true, and drops entries
  // beyond the default count; VisitColumns indexes the layout by the default sizes, so this keeps
  // every index in range.
  layout.widths.resize(defaults.widths.size(), 0);
  layout.positions.resize(defaults.positions.size(), 0);
  layout.visible.resize(defaults.visible.size(), true);
}

}  // namespace

void VisitProjectSettings(ProjectSettings& p, ProjectSettingVisitor& v, DateTime now) {
  v.WideString(kPaths, "Path", p.last_path, kDefaultLastPath);
  v.Strings(kPaths, "Paths", p.path_history);
  v.Strings(kMain, "InFolders", p.included_folders);
  v.Strings(kMain, "ExFolders", p.excluded_folders);
  v.String(kMain, "BrowseDialogFolderName", p.browse_dialog_folder, "");
  v.Bool(kMain, "tsFoldersChecked", p.folders_tab_active, true);
  v.Bool(kMain, "tsExplorerChecked", p.explorer_tab_active, false);
  v.Bool(kMain, "cbProcessSubfolders", p.process_subfolders, true);
  v.Bool(kMain, "cbFileName", p.match_by_name, true);
  v.Bool(kMain, "cbFileSize", p.match_by_size, true);
  v.Bool(kMain, "cbContents", p.match_by_contents, false);
  v.Integer(kMain, "cbContentsType", p.content_algorithm_index, 1, {});
  v.Integer(kMain, "cbContentsSize", p.content_limit_index, 5, {});
  v.Integer(kMain, "edFileSize", p.size_limit, 0, {});
  // Both dates default to the `now` passed in, so a file without them starts both dates at the
  // moment of loading.
  v.Float(kMain, "Date1", p.date1, now);
  v.Float(kMain, "Date2", p.date2, now);
  v.WideString(kMain, "edFileMaskText", p.mask_text, "*.*");
  v.WideString(kMain, "HashName", p.hash_name, "");
  v.Integer(kMain, "cbDateFilterFileAccess", p.date_access_kind_index, 0, {});
  v.Integer(kMain, "cbDateFilterKind", p.date_filter_kind_index, 0, {});
  v.Integer(kMain, "cbFilterOnSize", p.size_relation_index, 0, {});
  v.Integer(kMain, "ExpandablePanelPreview", p.preview_panel_height, 160, {});
  v.Integer(kMain, "ExpandablePanelSearched", p.searched_panel_height, 160, {});
  // A loaded width below 100 becomes 280, the same as the default.
  v.Integer(kMain, "TC_Width", p.tab_pane_width, 280, {100, 280});
  // A loaded height below 50 becomes 150, the same as the default.
  v.Integer(kMain, "PanelExcludedFolders", p.excluded_panel_height, 150, {50, 150});
  v.WideString(kMain, "VEC1", p.explorer_path, "");
  for (std::size_t i = 0; i < kTagCount; ++i) {
    bool choice = p.tag_choices[i];
    v.Bool(kMain, kTagKeys[i], choice, false);
    p.tag_choices[i] = choice;
  }
  v.Bool(kMain, "cbSearchOnlyForFiles", p.search_only_for_files, false);

  // Each default layout is built once and used both to size the layout and as the defaults of the
  // visit.
  const ColumnLayout searched = DefaultSearchedColumns();
  const ColumnLayout duplicates = DefaultDuplicatesColumns();
  const ColumnLayout named = DefaultNamedColumns();
  FitColumns(p.searched_columns, searched);
  FitColumns(p.duplicates_columns, duplicates);
  FitColumns(p.named_columns, named);
  VisitColumns("vstFilesSearched", p.searched_columns, searched, kSearchedColumnCount, true, v);
  VisitColumns("vstFilesDuplicates", p.duplicates_columns, duplicates, kDuplicatesPositionCount, true, v);
  // The named-files list keeps no visibility flags; all kNamedColumnCount positions fall back to
  // their defaults.
  VisitColumns("vstFiles", p.named_columns, named, kNamedColumnCount, false, v);
  // Newer than every other record; readers that do not know them skip them.
  v.Strings(kMain, "ProtectedFolders", p.protected_folders);
  // Last record of the walk, so it is written after ProtectedFolders.
  v.Bool(kMain, "cbMatchAllCriteria", p.match_all_criteria, false);
}

}  // namespace orvalin
