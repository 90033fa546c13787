/*
 * Keeps the list of files chosen for renaming, computes each row's new name from a template, and
 * performs the renames. RenameInputList holds the rows in the order they were added, together with
 * a set of their paths that Add, Remove and Clear keep in step. RefreshPreview stores the new name
 * in each row, and RunBatchRename works from rows that carry those names. After renaming,
 * RunBatchRename moves the matching rows of the search and duplicate lists to the new paths.
 */
#include "tools/batch_rename.h"

#include <algorithm>

#include "i18n/text_format.h"
#include "platform/file_ops.h"
#include "results/operation_journal.h"
#include "results/path_index.h"
#include "results/single_file_actions.h"

namespace orvalin {

std::size_t RenameInputList::Add(const std::vector<std::string>& paths) {
  std::size_t added = 0;
  for (const std::string& path : paths) {
    // Skips paths that are not regular files and paths already listed; the return value counts
    // only rows actually added.
    if (!IsRegularFile(path) || !paths_.insert(path).second) continue;
    rows_.push_back({path, {}});
    ++added;
  }
  return added;
}

std::optional<std::size_t> RenameInputList::Remove(std::vector<std::size_t> selected) {
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  while (!selected.empty() && selected.back() >= rows_.size()) selected.pop_back();
  if (selected.empty()) return std::nullopt;

  const std::size_t first = selected.front(), last = selected.back();
  std::vector<TRenameFilesSource> kept;
  kept.reserve(rows_.size() - selected.size());
  for (std::size_t i = 0, next = 0; i < rows_.size(); ++i) {
    if (next < selected.size() && selected[next] == i) {
      paths_.erase(rows_[i].FullPath);
      ++next;
    } else {
      kept.push_back(std::move(rows_[i]));
    }
  }
  rows_ = std::move(kept);
  if (rows_.empty()) return std::nullopt;
  // Selection moves to the row after the last removed one: removing 1 and 3 of five rows gives 3 +
  // 1 - 2 = 2, the former row 4. When no row follows, it moves to the row before the first removed
  // one.
  if (last + 1 - selected.size() < rows_.size()) return last + 1 - selected.size();
  return first > 0 ? std::optional<std::size_t>(first - 1) : std::nullopt;
}

void RenameInputList::Clear() {
  rows_.clear();
  paths_.clear();
}

std::vector<TRenameFilesPreview> RenameInputList::RefreshPreview(const RenameTemplate& templ,
                                                                 const std::function<CivilDateTime()>& now) {
  std::vector<TRenameFilesPreview> preview;
  preview.reserve(rows_.size());
  // Numbers run on from start_number in row order, and `now` is called once per row.
  long long number = templ.start_number;
  for (TRenameFilesSource& row : rows_) {
    const std::string old_name(LastPathComponent(row.FullPath));
    row.NewName = BatchRenameNewName(old_name, templ.text, templ.case_rule, number++, now());
    preview.push_back({old_name, row.NewName});
  }
  return preview;
}

std::string FilesForRenameText(std::size_t count, const LanguageTable& texts) {
  return FormatText(texts.LookupText(TextId::kFilesForRename), {static_cast<long long>(count)});
}

std::vector<TRenameFilesPreview> RunBatchRename(const std::vector<TRenameFilesSource>& rows,
                                                SearchFileList& searched, DuplicateFileList& duplicates,
                                                OperationJournal* journal) {
  // Without a journal, the steps are recorded into NullJournal, so the code below needs no null
  // checks.
  OperationJournal& steps = journal ? *journal : NullJournal();
  steps.BeginCleanup(JournalAction::kRename);
  std::vector<TRenameFilesPreview> results;
  std::vector<std::pair<std::string, std::string>> renamed;  // old path, new path
  for (const TRenameFilesSource& row : rows) {
    const std::string_view old_name = LastPathComponent(row.FullPath);
    // The new path is everything before the old name, followed by NewName.
    const std::string new_path = row.FullPath.substr(0, row.FullPath.size() - old_name.size()) + row.NewName;
    // A plain name equal to the current one, on a file that exists, counts as done without any
    // rename call.
    if (IsPlainFileName(row.NewName) && new_path == row.FullPath && IsRegularFile(row.FullPath)) {
      results.push_back({row.FullPath, new_path});
    } else if (IsPlainFileName(row.NewName) && !RenameNoReplaceRecorded(row.FullPath, new_path, steps)) {
      results.push_back({row.FullPath, new_path});
      renamed.emplace_back(row.FullPath, new_path);
    } else {
      // Any other row is reported with kRenameErrorText in place of the new path.
      results.push_back({row.FullPath, std::string(kRenameErrorText)});
    }
  }

  steps.EndCleanup();

  // Rows are looked up by their paths before any path changes, so a chain
  // (b -> c, then a -> b) moves each row once, to its own file's new path.
  std::vector<std::pair<std::size_t, const std::string*>> searched_updates, duplicate_updates;
  {
    const PathIndex searched_index(searched), duplicate_index(duplicates);
    for (const auto& [old_path, new_path] : renamed) {
      // All returns every row with that path, so repeated entries all move. The stored pointers
      // stay valid because `renamed` no longer changes.
      for (std::size_t i : searched_index.All(old_path)) searched_updates.emplace_back(i, &new_path);
      for (std::size_t i : duplicate_index.All(old_path)) duplicate_updates.emplace_back(i, &new_path);
    }
  }
  for (const auto& [i, path] : searched_updates) searched[i].Data.FullPath = *path;
  for (const auto& [i, path] : duplicate_updates) duplicates[i].Data.FullPath = *path;
  return results;
}

}  // namespace orvalin
