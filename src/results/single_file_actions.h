// The actions on the focused row of a result list: delete to the trash, copy
// or move into a folder, rename, and the check made when a row is shown as
// the current file. Each acts on the disk first and changes rows only for
// what really happened. UI thread; the lists are the caller's.
#pragma once

#include <cstddef>
#include <string>

#include "platform/trash.h"
#include "results/bulk_file_command.h"
#include "results/file_operation_worker.h"
#include "results/operation_journal.h"
#include "results/removal_plan.h"
#include "search/file_records.h"

namespace orvalin {

struct SingleFileOutcome {
  bool done = false;              // the file was trashed, copied, moved or renamed
  std::string error;              // why not, "" when nothing was tried
  std::string target;             // copy, move and rename: the new path
  bool project_modified = false;  // whether to set ProjectModified
};

// "Delete File": moves the focused duplicates row's file to the trash and
// marks that row and every searched-files row of the same path deleted. The
// file goes only when the checks of `settings` pass (a kept copy of its group
// stays, it is not protected); otherwise `error` gives the reason.
SingleFileOutcome TrashFocusedFile(DuplicateFileList& duplicates, std::size_t row, SearchFileList& searched,
                                   Trash& trash, const RemovalSettings& settings = {},
                                   OperationJournal& journal = NullJournal());

// "Copy File To" / "Move File To": copies or moves the focused row's file into
// `folder` (created with its parents), as "Copy k of name" when the name is
// taken, and gives the copied or moved status to that row and every row of
// the other list with the same path. A move sets ProjectModified even when
// the file was gone.
SingleFileOutcome CopyFocusedFile(SearchFileList& searched, std::size_t row, DuplicateFileList& duplicates,
                                  const std::string& folder);
SingleFileOutcome CopyFocusedFile(DuplicateFileList& duplicates, std::size_t row, SearchFileList& searched,
                                  const std::string& folder, bool move);

// The status step alone, for a single file whose disk work ran in a
// FileOperationWorker (so a window stays responsive for a large file): when
// the worker's one file is the row's and it was done, the row of the `side`
// list and every row of the other list with the same path get the status of
// the worker's kind. Returns whether the file was done.
bool ApplySingleFileResult(SearchFileList& searched, DuplicateFileList& duplicates, ResultSide side,
                           std::size_t row, const FileOperationWorker& worker);

// "Rename File" on the focused duplicates row: renames the file within its
// folder, never over another file. Nothing happens for an empty or unchanged
// name (a change of letter case counts) or a name holding "/", "." or "..".
// On success the focused row and every searched-files row of the old path
// get the new path. ProjectModified is always set.
// The rename is one cleanup of `journal`.
SingleFileOutcome RenameFocusedFile(DuplicateFileList& duplicates, std::size_t row, SearchFileList& searched,
                                    const std::string& new_name, OperationJournal& journal = NullJournal());

// Whether `name` can be a file name within a folder: not empty, not "." or
// "..", no "/" and no NUL.
bool IsPlainFileName(std::string_view name);

// Showing a row as the current file with the preview open: a file that exists
// again (restored from the trash) loses its deleted status. Returns whether
// the file exists.
bool RefreshDeletedStatus(TSearchFilesData& data);
bool RefreshDeletedStatus(TDuplicateFilesData& data);

}  // namespace orvalin
