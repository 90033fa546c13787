/*
 * Takes out of the file groups every file lying below a folder named by a copy or contained row of
 * the folder groups, then drops each group left with fewer than two files and numbers the rest
 * again from 1. A nonzero GroupNumber opens a group and the zero rows after it continue it.
 */
#include "folders/file_groups_outside.h"

#include <string>
#include <unordered_set>

namespace orvalin {

DuplicateFileList FileGroupsOutsideFolders(const DuplicateFileList& duplicates,
                                           const FolderGroupList& folders) {
  std::unordered_set<std::string_view> said;
  for (const FolderGroupRow& row : folders) {
    if (row.Relation != FolderRelation::kContainer) said.insert(row.Path);
  }
  // A file is said when any folder above it is.
  const auto in_said_folder = [&](std::string_view path) {
    // Looks at each folder above the file, nearest first; the slash at index 0 ends the walk, so
    // "/" itself is never looked up.
    for (std::size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
      if (said.contains(path.substr(0, slash))) return true;
    }
    return false;
  };
  DuplicateFileList kept;
  std::int32_t number = 0;
  for (std::size_t start = 0; start < duplicates.size();) {
    std::size_t end = start + 1;
    while (end < duplicates.size() && duplicates[end].Data.GroupNumber == 0) ++end;
    DuplicateFileList group;
    for (std::size_t i = start; i < end; ++i) {
      if (!in_said_folder(duplicates[i].Data.FullPath.view())) group.push_back(duplicates[i]);
    }
    if (group.size() >= 2) {
      ++number;
      for (std::size_t i = 0; i < group.size(); ++i) group[i].Data.GroupNumber = i == 0 ? number : 0;
      kept.insert(kept.end(), group.begin(), group.end());
    }
    start = end;
  }
  return kept;
}

}  // namespace orvalin
