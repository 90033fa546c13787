// One bulk delete, copy or move from a result list, from listing its rows for
// the confirmation window to the statuses afterwards:
//
//   BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates,
//                           FileOperationKind::kMove, OperationRows::kMarked);
//   ... window shows command.Entries(), calls SetTicked, CountText(),
//       GroupsLosingEveryFile() ...
//   auto worker = command.MakeWorker(destination);   // or command.Cancel()
//   worker->Start(); ... poll worker->Progress() ...
//   command.Finish(*worker, delete_from_list);
//
// Listing sets OperationMark 1 on every listed row; it follows the tick and
// is 0 again on every row once Cancel() or Finish() has run. Only files the
// worker really deleted, copied or moved get the status (and their first twin
// row in the other list); failed files keep theirs. The lists must not gain
// or lose rows while a command lives. UI thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/file_operation_worker.h"
#include "results/removal_plan.h"
#include "search/file_records.h"

namespace orvalin {

enum class ResultSide { kSearched = 0, kDuplicates = 1 };  // the window's tag
enum class OperationRows { kMarked, kAll };

struct OperationEntry {
  std::size_t row = 0;  // row of the command's list
  std::string path;
  bool ticked = true;
};

class BulkFileCommand {
 public:
  // Lists the rows the command takes whose files exist, all ticked.
  BulkFileCommand(SearchFileList& searched, DuplicateFileList& duplicates, ResultSide side,
                  FileOperationKind kind, OperationRows rows);
  // A command that was neither finished nor cancelled is cancelled.
  ~BulkFileCommand();
  BulkFileCommand(const BulkFileCommand&) = delete;
  BulkFileCommand& operator=(const BulkFileCommand&) = delete;

  const std::vector<OperationEntry>& Entries() const { return entries_; }
  // For a delete: whether the files go to the trash ("Use System Function"
  // with "Delete to Recycle Bin") or are deleted for good. Ignored otherwise.
  void SetDeleteToTrash(bool to_trash);
  // Protected folders and "Verify contents before removing", for the checks
  // the worker makes before each file is removed, moved or replaced.
  void SetRemovalSettings(RemovalSettings settings) { removal_settings_ = std::move(settings); }
  FileOperationKind kind() const { return kind_; }
  void SetTicked(std::size_t entry, bool ticked);
  std::size_t TickedCount() const;
  // "Files: 5 ( 3 Marked)".
  std::string CountText() const;
  // Duplicate groups whose every physical file on disk now would go (delete,
  // trash, move, link) with the ticked entries: the confirmation should warn
  // about them.
  std::size_t GroupsLosingEveryFile() const;
  // Ticked files of duplicate groups that the removal settings do not prove
  // identical (found by name, size or tags, or by a first part without the
  // byte comparison): a delete or trash takes them only when the user allows
  // it; a link never does.
  std::size_t UnprovenTickedCount() const;

  // A worker for the ticked paths in list order; for copy and move,
  // `destination` is the folder. Every kind but copy gets the removal plan of
  // the ticked files, so each is checked right before it goes. The command
  // keeps no pointer to the worker.
  std::unique_ptr<FileOperationWorker> MakeWorker(const std::string& destination = {},
                                                  std::optional<TrashSettings> trash = std::nullopt) const;

  // Gives the statuses of the worker's results to the rows, clears every
  // OperationMark and, for a delete with `delete_from_list`, removes the
  // deleted rows of the command's list ("Clear Deleted Items"). Returns
  // whether ProjectModified is to be set (every kind but copy).
  bool Finish(const FileOperationWorker& worker, bool delete_from_list = false);
  // Ends the command with nothing done: clears every OperationMark.
  void Cancel();

 private:
  void ClearOperationMarks();

  SearchFileList& searched_;
  DuplicateFileList& duplicates_;
  const ResultSide side_;
  FileOperationKind kind_;
  RemovalSettings removal_settings_;
  std::vector<OperationEntry> entries_;
  bool ended_ = false;
};

// Groups of `duplicates` none of whose physical files on disk would stay when
// the files of `paths` go, counting only groups with at least one such file.
std::size_t CountGroupsLosingEveryFile(const DuplicateFileList& duplicates,
                                       const std::vector<std::string>& paths);

}  // namespace orvalin
