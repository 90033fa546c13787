/*
 * Builds the default column layouts, returns a project to its new-project state, and lists the
 * system folders a new project excludes. The helper Layout builds all three layouts: it takes the
 * explicit leading widths, gives one shared width to every remaining column, sets the positions in
 * identity order and makes every column visible.
 */
#include "storage/project.h"

#include <filesystem>

#include "storage/app_folders.h"

namespace orvalin {
namespace {

ColumnLayout Layout(std::vector<int> leading_widths, int count, int other_width) {
  ColumnLayout layout;
  layout.widths = std::move(leading_widths);
  // For the searched list, the 7 given widths are padded to 23 columns, so columns 7 to 22 get 85.
  // If more widths were given than count, resize would cut them off.
  layout.widths.resize(static_cast<std::size_t>(count), other_width);
  // Each column starts at its own index, so positions[i] equals i.
  for (int i = 0; i < count; ++i) layout.positions.push_back(i);
  layout.visible.assign(static_cast<std::size_t>(count), true);
  return layout;
}

}  // namespace

ColumnLayout DefaultSearchedColumns() {
  return Layout({60, 300, 90, 90, 90, 90, 120}, kSearchedColumnCount, 85);
}

ColumnLayout DefaultDuplicatesColumns() {
  return Layout({60, 300, 120, 90, 90, 90, 150, 120}, kDuplicatesColumnCount, 85);
}

ColumnLayout DefaultNamedColumns() { return Layout({50, 300, 90, 90, 90, 90, 120}, kNamedColumnCount, 85); }

void ResetProject(Project& project) {
  project.searched.clear();
  project.duplicates.clear();
  project.named.clear();
  project.folders.clear();
  ProjectSettings& s = project.settings;
  s.included_folders.clear();
  s.excluded_folders.clear();
  s.protected_folders.clear();
  s.content_algorithm_index = 1;
  s.mask_text = "*.*";
  s.use_date_filter = false;
  s.use_size_filter = false;
  s.search_only_for_files = false;
  s.match_by_name = false;
  s.match_by_size = false;
  s.allow_system = false;
  s.tag_choices.fill(false);
  s.match_all_criteria = false;
  s.preview_actual_size = false;
  s.skip_zero_length = true;
  s.process_subfolders = true;
  s.match_by_contents = true;
  s.allow_read_only = true;
  s.allow_hidden = true;
  s.allow_archive = true;
}

std::vector<std::string> DefaultExcludedFolders(const FolderEnvironment& env) {
  std::vector<std::string> folders;
  std::error_code ignored;
  // Only folders that exist as directories are kept. A stat failure counts as absent and does not
  // throw.
  for (const char* folder : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/boot", "/etc", "/opt", "/var"}) {
    if (std::filesystem::is_directory(folder, ignored)) folders.emplace_back(folder);
  }
  std::string cache = CacheFolder(env);
  // The empty check comes first because pop_back on an empty string is undefined.
  if (!cache.empty()) {
    cache.pop_back();  // list entries carry no trailing "/"
    if (std::filesystem::is_directory(cache, ignored)) folders.push_back(cache);
  }
  return folders;
}

}  // namespace orvalin
