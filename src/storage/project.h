// Everything a project keeps: the search settings as the main window's
// controls hold them, the folder and named-file lists, both result lists with
// their marks, the destination dialog's path and history, and the layout of
// columns and panels. Plain data owned by the main window (through
// ProjectSession); the GUI mirrors its controls into it and back.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "search/file_records.h"
#include "storage/folder_rows.h"
#include "storage/recent_lists.h"

namespace orvalin {

inline constexpr std::string_view kProjectExtension = ".orvproj";
inline constexpr std::string_view kNewProjectName = "New project";
// The file name the Save As dialog suggests.
inline constexpr std::string_view kSaveAsSuggestedName = "New Project 1";

inline constexpr int kSearchedColumnCount = 23;
inline constexpr int kDuplicatesColumnCount = 24;
inline constexpr int kNamedColumnCount = 23;
// Older files keep positions for the first 21 columns of the duplicates list
// only; we write all 24, and a load without the last three leaves them be.
inline constexpr int kDuplicatesPositionCount = 21;

// Width, display position and visibility of each column of one list.
struct ColumnLayout {
  std::vector<int> widths;
  std::vector<int> positions;
  std::vector<bool> visible;
};

// The layouts a project starts with.
ColumnLayout DefaultSearchedColumns();
ColumnLayout DefaultDuplicatesColumns();
ColumnLayout DefaultNamedColumns();

// Everything but the row lists: small, cheap to copy.
struct ProjectSettings {
  std::vector<std::string> included_folders;
  std::vector<std::string> excluded_folders;
  // Files here are never marked, removed, moved or replaced (results/protected_folders.h).
  std::vector<std::string> protected_folders;
  std::string browse_dialog_folder;
  std::string last_path{kDefaultLastPath};
  std::vector<std::string> path_history;

  // The left pane's tabs.
  bool folders_tab_active = true;
  bool explorer_tab_active = false;
  std::string explorer_path;

  // Settings page, as the controls hold them (list choices are indices).
  bool process_subfolders = true;
  bool match_by_name = true;
  bool match_by_size = true;
  bool match_by_contents = false;
  int content_algorithm_index = 1;                      // "CRC32"
  int content_limit_index = kDefaultContentLimitIndex;  // a project file without the record reads 5
  int size_limit = 0;
  DateTime date1 = 0;
  DateTime date2 = 0;
  std::string mask_text = "*.*";
  std::string hash_name;  // algorithm entry of the last search, for the export
  int date_access_kind_index = 0;
  int date_filter_kind_index = 0;
  int size_relation_index = 0;
  std::array<bool, kTagCount> tag_choices{};
  bool match_all_criteria = false;  // every checked criterion must hold
  bool search_only_for_files = false;

  // Settings that a new project resets but project files do not keep.
  bool use_date_filter = false;
  bool use_size_filter = false;
  bool skip_zero_length = true;
  bool allow_read_only = true;
  bool allow_hidden = true;
  bool allow_archive = true;
  bool allow_system = false;
  bool preview_actual_size = false;  // the preview's "100%" box

  // Layout, in pixels.
  int preview_panel_height = 160;
  int searched_panel_height = 160;
  int tab_pane_width = 280;
  int excluded_panel_height = 150;
  ColumnLayout searched_columns = DefaultSearchedColumns();
  ColumnLayout duplicates_columns = DefaultDuplicatesColumns();
  ColumnLayout named_columns = DefaultNamedColumns();
};

struct Project {
  ProjectSettings settings;
  // Result lists and the named-files list, each row with its mark.
  SearchFileList searched;
  DuplicateFileList duplicates;
  SearchFileList named;
  // Groups of duplicate folders, when the search looked for them.
  FolderGroupList folders;
};

// The new-project state: empties the five lists and the folder groups, sets the algorithm to CRC32,
// the mask to "*.*" and the check boxes to their new-project states. Anything
// else (layout, dates, content size, path history, tabs) stays.
void ResetProject(Project& project);

struct FolderEnvironment;
// The system folders a new project leaves out of searches, those that exist:
// /usr, /bin, /sbin, /lib, /lib64, /boot, /etc, /opt, /var and the user's
// cache folder, in this order.
std::vector<std::string> DefaultExcludedFolders(const FolderEnvironment& env);

}  // namespace orvalin
