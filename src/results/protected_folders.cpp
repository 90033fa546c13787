/*
 * Answers whether a path lies in a protected folder and clears the marks of protected rows,
 * building one FolderSet per call.
 */
#include "results/protected_folders.h"

#include "search/folder_set.h"

namespace orvalin {

namespace {

template <class Rows>
std::size_t ClearMarks(Rows& rows, const ProtectedFolders& folders) {
  // With no folders, nothing is cleared and no FolderSet is built.
  if (folders.empty()) return 0;
  const FolderSet set(folders);
  std::size_t cleared = 0;
  for (auto& row : rows) {
    // Only marked rows count, so the return value is the number of marks actually removed.
    if (row.Marked && set.Contains(row.Data.FullPath)) {
      row.Marked = false;
      ++cleared;
    }
  }
  return cleared;
}

}  // namespace

bool IsProtectedPath(std::string_view path, const ProtectedFolders& folders) {
  return !folders.empty() && FolderSet(folders).Contains(path);
}

std::size_t ClearProtectedMarks(SearchFileList& rows, const ProtectedFolders& folders) {
  return ClearMarks(rows, folders);
}
std::size_t ClearProtectedMarks(DuplicateFileList& rows, const ProtectedFolders& folders) {
  return ClearMarks(rows, folders);
}

}  // namespace orvalin
