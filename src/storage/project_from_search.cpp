/*
 * Converts between SearchCriteria and ProjectSettings in both directions. ProjectFromSearch moves
 * the three row lists into a fresh Project and copies each criterion into its settings field,
 * turning enum values into list indexes and a byte count into a content-limit table index.
 * CriteriaFromProjectSettings reverses the mapping and bounds each index to the size of its list.
 * Settings that ProjectFromSearch does not set keep the member defaults of ProjectSettings, and
 * the folder-group list stays empty.
 */
#include "storage/project_from_search.h"

#include <algorithm>
#include <limits>

#include "hash/hash_algorithm.h"

namespace orvalin {
namespace {

// The table is searched for an exact byte match. A limit that matches no entry maps to
// kDefaultContentLimitIndex, so it does not come back unchanged from CriteriaFromProjectSettings.
int ContentLimitIndex(std::int64_t bytes) {
  const auto table = ContentLimitTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].Bytes == bytes) return static_cast<int>(i);
  }
  return kDefaultContentLimitIndex;
}

// {"*.jpg", "*.png"} gives "*.jpg;*.png", and an empty list gives "".
std::string JoinMasks(const std::vector<std::string>& masks) {
  std::string text;
  for (std::size_t i = 0; i < masks.size(); ++i) text += (i == 0 ? "" : ";") + masks[i];
  return text;
}

// A list index as a value of its list: anything outside is the first entry.
int InList(int index, int count) { return index >= 0 && index < count ? index : 0; }

}  // namespace

Project ProjectFromSearch(const SearchCriteria& criteria, SearchFileList files, DuplicateFileList duplicates,
                          SearchFileList named_files) {
  Project project;
  project.searched = std::move(files);
  project.duplicates = std::move(duplicates);
  project.named = std::move(named_files);

  ProjectSettings& s = project.settings;
  // Only the paths are kept; each folder's tick is dropped, and the reverse direction ticks them
  // all.
  for (const IncludedFolder& folder : criteria.IncludedFolders) s.included_folders.push_back(folder.Path);
  s.excluded_folders = criteria.ExcludedFolders;
  // Any source other than fsFolderLists activates the explorer tab.
  s.folders_tab_active = criteria.FolderSource == TFolderSource::fsFolderLists;
  s.explorer_tab_active = !s.folders_tab_active;
  s.process_subfolders = criteria.ProcessSubfolders;
  s.mask_text = JoinMasks(criteria.FileMasks);
  s.skip_zero_length = criteria.SkipZeroLength;
  s.use_date_filter = criteria.UseDateFilter;
  s.date_access_kind_index = static_cast<int>(criteria.DateAccessKind);
  s.date_filter_kind_index = static_cast<int>(criteria.DateFilterKind);
  if (criteria.UseDateFilter) {
    s.date1 = criteria.Date1;
    s.date2 = criteria.Date2;
  } else {
    s.date1 = s.date2 = NowLocal();  // what a load without date records shows
  }
  s.use_size_filter = criteria.UseSizeFilter;
  s.size_relation_index = static_cast<int>(criteria.SizeRelation);
  // The 64-bit limit is clamped to the int range. For example, 5,000,000,000 is stored as
  // 2147483647.
  s.size_limit = static_cast<int>(std::clamp<std::int64_t>(
      criteria.SizeLimit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  s.allow_read_only = criteria.AllowReadOnly;
  s.allow_hidden = criteria.AllowHidden;
  s.allow_archive = criteria.AllowArchive;
  s.allow_system = criteria.AllowSystem;
  s.match_by_name = criteria.MatchByName;
  s.match_by_size = criteria.MatchBySize;
  s.match_by_contents = criteria.MatchByContents;
  const int algorithm_index = HashAlgorithmListIndex(criteria.ContentAlgorithm);
  // An algorithm that is not in the list (negative index) falls back to index 1.
  s.content_algorithm_index = algorithm_index < 0 ? 1 : algorithm_index;
  // The name is derived from the chosen index, so it names the fallback algorithm whenever the
  // criteria's own algorithm was not in the list.
  s.hash_name = std::string(HashAlgorithmName(HashAlgorithmFromListIndex(s.content_algorithm_index)));
  s.content_limit_index = ContentLimitIndex(criteria.ContentLimit);
  s.tag_choices = criteria.TagChoices;
  s.match_all_criteria = criteria.MatchAllCriteria;
  s.search_only_for_files = criteria.SearchOnlyForFiles;
  return project;
}

SearchCriteria CriteriaFromProjectSettings(const ProjectSettings& s, SearchFileList named_files) {
  SearchCriteria criteria;
  criteria.FolderSource = s.folders_tab_active ? TFolderSource::fsFolderLists : TFolderSource::fsExplorerTree;
  // Every folder comes back ticked (true).
  for (const std::string& folder : s.included_folders) criteria.IncludedFolders.push_back({folder, true});
  criteria.ExcludedFolders = s.excluded_folders;
  criteria.ProcessSubfolders = s.process_subfolders;
  criteria.FileMasks = SplitFileMasks(s.mask_text);
  criteria.SkipZeroLength = s.skip_zero_length;
  criteria.UseDateFilter = s.use_date_filter;
  // The access kind and filter kind are bounded to four entries and the size relation to two, so
  // an index of 4 or -1 becomes 0.
  criteria.DateAccessKind = static_cast<TDateFilterAccessKind>(InList(s.date_access_kind_index, 4));
  criteria.DateFilterKind = static_cast<TDateFilterKind>(InList(s.date_filter_kind_index, 4));
  criteria.Date1 = s.date1;
  criteria.Date2 = s.date2;
  criteria.UseSizeFilter = s.use_size_filter;
  criteria.SizeRelation = static_cast<TSizeFilterKind>(InList(s.size_relation_index, 2));
  criteria.SizeLimit = s.size_limit;
  criteria.AllowReadOnly = s.allow_read_only;
  criteria.AllowHidden = s.allow_hidden;
  criteria.AllowArchive = s.allow_archive;
  criteria.AllowSystem = s.allow_system;
  criteria.MatchByName = s.match_by_name;
  criteria.MatchBySize = s.match_by_size;
  criteria.MatchByContents = s.match_by_contents;
  // The index is passed as stored, with no InList bound here.
  criteria.ContentAlgorithm = HashAlgorithmFromListIndex(s.content_algorithm_index);
  criteria.ContentLimit = ContentLimitOfIndex(s.content_limit_index);
  criteria.TagChoices = s.tag_choices;
  criteria.MatchAllCriteria = s.match_all_criteria;
  criteria.SearchOnlyForFiles = s.search_only_for_files;
  criteria.NamedFiles = std::move(named_files);
  return criteria;
}

}  // namespace orvalin
