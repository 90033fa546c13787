/*
 * Carries out one-file actions on a focused row, then copies the resulting status onto rows of the
 * other list with the same path, found through PathIndex. CopyOrMove and ApplyResult are templates
 * over which list owns the row, so both directions share one body. TrashFocusedFile runs a
 * FileOperationWorker to completion, with a removal plan and fail-fast locking. Each action
 * reports through a SingleFileOutcome, and rows change only after the disk step reports success.
 */
#include "results/single_file_actions.h"

#include "platform/file_ops.h"
#include "results/copy_naming.h"
#include "results/path_index.h"

namespace orvalin {

namespace {

template <class Own, class Other>
SingleFileOutcome CopyOrMove(Own& own, std::size_t row, Other& other, const std::string& folder, bool move) {
  SingleFileOutcome outcome;
  // Set before any check, so a move flags the project even when the row is out of range or the
  // file is gone.
  outcome.project_modified = move;
  if (row >= own.size()) return outcome;
  const std::string source = own[row].Data.FullPath.str();
  // A missing or non-regular source returns with done false and no error text.
  if (!IsRegularFile(source)) return outcome;
  std::error_code error = CreateFolderWithParents(folder);
  // Copying is attempted only if the folder exists or was created; CopyIntoFolder writes the
  // resulting path into outcome.target.
  if (!error) error = CopyIntoFolder(source, folder, move, outcome.target);
  if (error) {
    outcome.error = ErrorText(error);
    return outcome;
  }
  outcome.done = true;
  // Bit-fields: clang takes no conditional of two of them as a target.
  auto set = [move](auto& data) {
    if (move) {
      data.Moved = true;
    } else {
      data.Copied = true;
    }
  };
  set(own[row].Data);
  // Rows of the other list with the same source path receive the same status.
  for (std::size_t twin : PathIndex(other).All(source)) set(other[twin].Data);
  return outcome;
}

template <class Record>
void SetStatusOf(Record& data, FileOperationKind kind) {
  if (kind == FileOperationKind::kCopy) {
    data.Copied = true;
  } else if (kind == FileOperationKind::kMove) {
    data.Moved = true;
  } else {
    // Any kind other than copy or move is recorded as deleted.
    data.Deleted = true;
  }
}

template <class Own, class Other>
bool ApplyResult(Own& own, Other& other, std::size_t row, const FileOperationWorker& worker) {
  // Only a finished worker that handled exactly one file is applied.
  if (!worker.Finished() || worker.Results().size() != 1 || row >= own.size()) return false;
  const FileOperationResult& result = worker.Results().front();
  // The row's path must still equal the worker's source, so a row whose path changed meanwhile
  // does not get the status.
  if (result.outcome != FileOutcome::kDone || result.source != own[row].Data.FullPath) return false;
  SetStatusOf(own[row].Data, worker.kind());
  for (std::size_t twin : PathIndex(other).All(result.source)) SetStatusOf(other[twin].Data, worker.kind());
  return true;
}

template <class Record>
bool RefreshDeleted(Record& data) {
  // This only clears the deleted status; a missing file leaves the row as it was.
  if (!IsRegularFile(data.FullPath.str())) return false;
  data.Deleted = false;
  return true;
}

}  // namespace

SingleFileOutcome TrashFocusedFile(DuplicateFileList& duplicates, std::size_t row, SearchFileList& searched,
                                   Trash& trash, const RemovalSettings& settings, OperationJournal& journal) {
  SingleFileOutcome outcome;
  if (row >= duplicates.size()) return outcome;
  // Set once the row is valid, so even a missing file flags the project.
  outcome.project_modified = true;
  const std::string path = duplicates[row].Data.FullPath.str();
  if (!IsRegularFile(path)) return outcome;
  // The same routine as every bulk removal: checks, lock, anchored action.
  FileOperationWorker worker(FileOperationKind::kTrash, {path}, {}, trash.settings());
  worker.SetRemovalPlan(RemovalPlan(duplicates, {path}, settings));
  worker.SetLockWait(LockWait::kFailFast);
  worker.SetJournal(journal);
  // Run is called directly, so the trash operation finishes before the result is read.
  worker.Run();
  const FileOperationResult& result = worker.Results().front();
  if (result.outcome != FileOutcome::kDone) {
    outcome.error = result.error;
    return outcome;
  }
  outcome.done = true;
  // The deleted status is written only after the worker reports the file done.
  duplicates[row].Data.Deleted = true;
  for (std::size_t twin : PathIndex(searched).All(path)) searched[twin].Data.Deleted = true;
  return outcome;
}

SingleFileOutcome CopyFocusedFile(SearchFileList& searched, std::size_t row, DuplicateFileList& duplicates,
                                  const std::string& folder) {
  return CopyOrMove(searched, row, duplicates, folder, false);
}

SingleFileOutcome CopyFocusedFile(DuplicateFileList& duplicates, std::size_t row, SearchFileList& searched,
                                  const std::string& folder, bool move) {
  return CopyOrMove(duplicates, row, searched, folder, move);
}

bool ApplySingleFileResult(SearchFileList& searched, DuplicateFileList& duplicates, ResultSide side,
                           std::size_t row, const FileOperationWorker& worker) {
  return side == ResultSide::kSearched ? ApplyResult(searched, duplicates, row, worker)
                                       : ApplyResult(duplicates, searched, row, worker);
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

SingleFileOutcome RenameFocusedFile(DuplicateFileList& duplicates, std::size_t row, SearchFileList& searched,
                                    const std::string& new_name, OperationJournal& journal) {
  SingleFileOutcome outcome;
  if (row >= duplicates.size()) return outcome;
  outcome.project_modified = true;
  const std::string old_path = duplicates[row].Data.FullPath.str();
  const std::string_view old_name = LastPathComponent(old_path);
  if (!IsRegularFile(old_path) || new_name == old_name || !IsPlainFileName(new_name)) return outcome;

  // Keeps the folder part of the old path and swaps the name: "/a/b/x.txt" with "y.txt" gives
  // "/a/b/y.txt".
  const std::string new_path = old_path.substr(0, old_path.size() - old_name.size()) + new_name;
  if (std::error_code error = RenameNoReplaceRecorded(old_path, new_path, journal)) {
    outcome.error = ErrorText(error);
    return outcome;
  }
  outcome.done = true;
  outcome.target = new_path;
  // old_path is a separate string, so the searched rows are still found by the old path after the
  // rename.
  for (std::size_t twin : PathIndex(searched).All(old_path)) searched[twin].Data.FullPath = new_path;
  duplicates[row].Data.FullPath = new_path;
  return outcome;
}

// Both overloads share the template, so either list's record refreshes the same way.
bool RefreshDeletedStatus(TSearchFilesData& data) { return RefreshDeleted(data); }
bool RefreshDeletedStatus(TDuplicateFilesData& data) { return RefreshDeleted(data); }

}  // namespace orvalin
