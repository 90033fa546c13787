#include "results/protected_folders.h"

#include "search/scan_phase.h"

namespace orvalin {

namespace {

template <class Rows>
std::size_t ClearMarks(Rows& rows, const ProtectedFolders& folders) {
  if (folders.empty()) return 0;
  std::size_t cleared = 0;
  for (auto& row : rows) {
    if (row.Marked && IsProtectedPath(row.Data.FullPath, folders)) {
      row.Marked = false;
      ++cleared;
    }
  }
  return cleared;
}

}  // namespace

bool IsProtectedPath(std::string_view path, const ProtectedFolders& folders) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view folder = path.substr(0, slash + 1);
  for (const std::string& protected_folder : folders) {
    if (LiesInExcludedFolder(folder, protected_folder)) return true;
  }
  return false;
}

std::size_t ClearProtectedMarks(SearchFileList& rows, const ProtectedFolders& folders) {
  return ClearMarks(rows, folders);
}
std::size_t ClearProtectedMarks(DuplicateFileList& rows, const ProtectedFolders& folders) {
  return ClearMarks(rows, folders);
}

}  // namespace orvalin
