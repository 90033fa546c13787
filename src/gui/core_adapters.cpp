#include "core_adapters.h"

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace orvalin::gui {
namespace {

std::string Reason(const std::error_code& error) { return error ? error.message() : std::string(); }

template <class Rows>
std::vector<std::size_t> ListRows(Rows& rows, bool marked_only) {
  std::vector<std::size_t> listed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (marked_only && !rows[i].Marked) continue;
    if (!IsExistingFile(rows[i].Data.FullPath)) continue;
    rows[i].Data.OperationMark = 1;
    listed.push_back(i);
  }
  return listed;
}

template <class Data>
void SetStatus(Data& data, FileOperationKind kind) {
  switch (kind) {
    case FileOperationKind::kDelete:
      data.Deleted = true;
      break;
    case FileOperationKind::kCopy:
      data.Copied = true;
      break;
    case FileOperationKind::kMove:
      data.Moved = true;
      break;
  }
  data.OperationMark = 0;
}

template <class Rows>
void SetStatusOnPath(Rows& rows, const std::string& path, FileOperationKind kind) {
  for (auto& row : rows)
    if (row.Data.FullPath == path) SetStatus(row.Data, kind);
}

}  // namespace

bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

bool IsExistingFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(fs::status(path, error));
}

std::string DeleteFileForGood(const std::string& path) {
  if (!IsExistingFile(path)) return "Not a regular file";
  std::error_code error;
  fs::remove(path, error);
  return Reason(error);
}

std::string MoveFileToTrash(const std::string& path) {
  if (!IsExistingFile(path)) return "Not a regular file";
  QFile file(QString::fromStdString(path));
  if (file.moveToTrash()) return {};
  return file.errorString().isEmpty() ? "Cannot move the file to the trash"
                                      : file.errorString().toStdString();
}

std::string EmptyTrash() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) return "No trash folder";
  const fs::path trash = fs::path(data.toStdString()) / "Trash";
  std::string first_error;
  for (const char* part : {"files", "info"}) {
    std::error_code error;
    for (fs::directory_iterator it(trash / part, error), end; !error && it != end; it.increment(error)) {
      std::error_code remove_error;
      fs::remove_all(it->path(), remove_error);
      if (remove_error && first_error.empty()) first_error = remove_error.message();
    }
  }
  return first_error;
}

std::string CreateFolderWithParents(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (!error && !IsExistingFolder(path)) return "Not a folder";
  return Reason(error);
}

std::string RenameNoReplace(const std::string& from, const std::string& to) {
  std::error_code error;
  if (!IsExistingFile(from)) return "Not a regular file";
  // A target that is the same file is a change of letter case on a folder that ignores it.
  if (fs::exists(fs::symlink_status(to, error)) && !fs::equivalent(from, to, error)) return "File exists";
  fs::rename(from, to, error);
  return Reason(error);
}

std::string CopyIntoFolder(const std::string& source, const std::string& folder, bool move,
                           std::string& target) {
  if (!IsExistingFile(source)) return "Not a regular file";
  const std::string name = fs::path(source).filename().string();
  for (int attempt = 0;; ++attempt) {
    target = folder + (attempt == 0 ? name : "Copy " + std::to_string(attempt) + " of " + name);
    std::error_code error;
    fs::copy_file(source, target, fs::copy_options::none, error);
    if (error == std::errc::file_exists) continue;
    if (error) {
      target.clear();
      return error.message();
    }
    if (move) {
      fs::remove(source, error);
      if (error) {
        std::error_code undo;
        fs::remove(target, undo);
        target.clear();
        return error.message();
      }
    }
    return {};
  }
}

std::vector<std::size_t> ListOperationRows(SearchFileList& rows, bool marked_only) {
  return ListRows(rows, marked_only);
}
std::vector<std::size_t> ListOperationRows(DuplicateFileList& rows, bool marked_only) {
  return ListRows(rows, marked_only);
}
void ClearOperationMarks(SearchFileList& rows) {
  for (auto& row : rows) row.Data.OperationMark = 0;
}
void ClearOperationMarks(DuplicateFileList& rows) {
  for (auto& row : rows) row.Data.OperationMark = 0;
}

void ApplyOperationStatus(SearchFileList& searched, DuplicateFileList& duplicates, ResultListTag source,
                          const std::vector<std::size_t>& rows_done, FileOperationKind kind) {
  for (std::size_t row : rows_done) {
    if (source == ResultListTag::kSearched) {
      if (row >= searched.size()) continue;
      SetStatus(searched[row].Data, kind);
      SetStatusOnPath(duplicates, searched[row].Data.FullPath, kind);
    } else {
      if (row >= duplicates.size()) continue;
      SetStatus(duplicates[row].Data, kind);
      SetStatusOnPath(searched, duplicates[row].Data.FullPath, kind);
    }
  }
}

std::size_t CountGroupsLosingEveryFile(const DuplicateFileList& duplicates,
                                       const std::unordered_set<std::string>& removed) {
  std::size_t count = 0;
  for (std::size_t start = 0; start < duplicates.size();) {
    std::size_t end = start + 1;
    while (end < duplicates.size() && duplicates[end].Data.GroupNumber == 0) ++end;
    const bool all_removed =
        std::all_of(duplicates.begin() + static_cast<std::ptrdiff_t>(start),
                    duplicates.begin() + static_cast<std::ptrdiff_t>(end),
                    [&](const DuplicateFileRow& row) { return removed.contains(row.Data.FullPath); });
    if (all_removed) ++count;
    start = end;
  }
  return count;
}

void AddToHistory(std::vector<std::string>& history, const std::string& entry, std::size_t limit) {
  const auto found = std::find(history.begin(), history.end(), entry);
  if (found != history.end()) history.erase(found);
  history.insert(history.begin(), entry);
  if (history.size() > limit) history.resize(limit);
}

void RenameRows(SearchFileList& searched, DuplicateFileList& duplicates, std::size_t duplicate_row,
                const std::string& old_path, const std::string& new_path) {
  for (auto& row : searched)
    if (row.Data.FullPath == old_path) row.Data.FullPath = new_path;
  if (duplicate_row < duplicates.size()) duplicates[duplicate_row].Data.FullPath = new_path;
}

void ClearDeletedRows(SearchFileList& rows) {
  std::erase_if(rows, [](const SearchFileRow& row) { return row.Data.Deleted || row.Data.Moved; });
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Data.Number = static_cast<std::int32_t>(i + 1);
}

void ClearDeletedRows(DuplicateFileList& rows) {
  std::erase_if(rows, [](const DuplicateFileRow& row) { return row.Data.Deleted || row.Data.Moved; });
}

}  // namespace orvalin::gui
