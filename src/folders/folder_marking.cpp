#include "folders/folder_marking.h"

#include "folders/disk_entries.h"

namespace orvalin {

bool FolderTouchesProtected(const std::string& folder, const ProtectedFolders& protected_folders) {
  if (IsProtectedPath(folder, protected_folders)) return true;
  for (const std::string& guarded : protected_folders) {
    if (LiesInFolder(guarded, folder)) return true;
  }
  return false;
}

std::size_t MarkFolderGroupsByRules(FolderGroupList& rows, const SelectionRules& rules,
                                    const ProtectedFolders& protected_folders) {
  // The copies as the file rules see files: one duplicates row per folder.
  DuplicateFileList as_files;
  std::vector<std::size_t> row_of;
  std::int32_t last_group = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FolderGroupRow& row = rows[i];
    if (row.Relation != FolderRelation::kCopy) continue;
    DuplicateFileRow file;
    file.Data.GroupNumber = row.GroupNumber != last_group ? row.GroupNumber : 0;
    // The rules look at a file's folder and name: a folder row stands as a
    // file of its own name inside itself, so "in:F" holds for F itself and
    // "original-name" reads the folder's name.
    file.Data.FullPath = row.Path + "/" + std::string(LastPathComponent(row.Path));
    file.Data.Size = row.Bytes;
    file.Data.WriteTime = row.Newest;
    file.Data.CreationTime = row.Newest;
    file.Data.Deleted = row.Removed;
    last_group = row.GroupNumber;
    as_files.push_back(std::move(file));
    row_of.push_back(i);
  }
  std::vector<bool> kept(rows.size(), false);
  for (std::size_t k : ChooseKeptRows(as_files, rules, protected_folders)) kept[row_of[k]] = true;

  std::size_t marked = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    FolderGroupRow& row = rows[i];
    if (row.Relation == FolderRelation::kContainer) {
      row.Marked = false;
    } else if (row.Relation == FolderRelation::kContained) {
      row.Marked = !row.Removed;
    } else {
      row.Marked = !kept[i] && !row.Removed;
    }
    if (row.Marked && FolderTouchesProtected(row.Path, protected_folders)) row.Marked = false;
    marked += row.Marked;
  }
  return marked;
}

}  // namespace orvalin
