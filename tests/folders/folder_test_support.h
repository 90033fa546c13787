// A real search of a generated tree, and the folder groups found from it.
#pragma once

#include <string>
#include <vector>

#include "folders/folder_groups.h"
#include "search/search_run.h"
#include "support/temp_dir.h"

namespace orvalin::testing {

// The criteria, results and folder rows of one search kept together, so tests can mark and remove
// against the same search.
struct FolderSearch {
  SearchCriteria criteria;
  SearchResults results;
  FolderGroupList folders;
};

// With no roots given, the whole temporary folder is searched. Each root is added with the flag
// set to true; every name matches "*", and ContentLimit is 0. The options go to
// FindDuplicateFolders unchanged.
inline FolderSearch SearchFolders(const TempDir& dir, FolderSearchOptions options = {},
                                  std::vector<std::string> roots = {}) {
  FolderSearch search;
  search.criteria.FileMasks = {"*"};
  search.criteria.ContentLimit = 0;
  if (roots.empty()) roots.push_back(dir.path().string());
  for (const std::string& root : roots) search.criteria.IncludedFolders.push_back({root, true});
  SearchRun run(search.criteria);
  search.results = RunSearch(run);
  search.folders =
      FindDuplicateFolders(search.criteria, search.results.Files, search.results.Duplicates, options);
  return search;
}

// Each group as "relation:path" relative to `dir`, groups apart.
inline std::vector<std::vector<std::string>> GroupsOf(const FolderGroupList& rows, const TempDir& dir) {
  // Opens a new inner list whenever GroupNumber differs from the previous row's, so the rows of
  // one group must be consecutive.
  std::vector<std::vector<std::string>> groups;
  std::int32_t number = 0;
  const std::string base = dir.path().string() + "/";
  for (const FolderGroupRow& row : rows) {
    if (row.GroupNumber != number) {
      groups.emplace_back();
      number = row.GroupNumber;
    }
    // Any relation other than kCopy or kContainer is shown as "contained:".
    const char* relation = row.Relation == FolderRelation::kCopy        ? "copy:"
                           : row.Relation == FolderRelation::kContainer ? "container:"
                                                                        : "contained:";
    // The folder prefix is cut only where present. With base "/tmp/t/", "/tmp/t/album" becomes
    // "copy:album"; other paths are kept whole.
    groups.back().push_back(relation + row.Path.substr(row.Path.starts_with(base) ? base.size() : 0));
  }
  return groups;
}

}  // namespace orvalin::testing
