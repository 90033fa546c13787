/*
 * Lists the chosen side's rows whose paths are regular files now, with OperationMark 1 and ticked;
 * SetTicked keeps each mark in step with its tick. MakeWorker hands the ticked paths, in list
 * order, to a worker. Finish walks the entries alongside the worker's results, so only files
 * reported done get a status, copied to the first row of the other list with that path. Cancel and
 * Finish both clear the marks and set ended_, so the destructor cancels only a command that did
 * neither.
 */
#include "results/bulk_file_command.h"

#include <algorithm>
#include <unordered_set>

#include "platform/file_ops.h"
#include "platform/physical_file.h"
#include "results/clear_deleted_items.h"
#include "results/group_navigation.h"
#include "results/path_index.h"

namespace orvalin {

namespace {

// Rows whose path is not a regular file now are skipped, so entry indices can differ from row
// indices; each entry keeps its own row number for that reason.
template <class Rows>
std::vector<OperationEntry> ListRows(Rows& rows, OperationRows which) {
  std::vector<OperationEntry> entries;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (which == OperationRows::kMarked && !rows[i].Marked) continue;
    if (!IsRegularFile(rows[i].Data.FullPath.str())) continue;
    rows[i].Data.OperationMark = 1;
    entries.push_back({i, rows[i].Data.FullPath.str(), true});
  }
  return entries;
}

// Delete and trash both set Deleted, and all three link kinds set Linked, so a row's status does
// not tell which of them was done.
template <class Record>
void SetStatus(Record& data, FileOperationKind kind) {
  switch (kind) {
    case FileOperationKind::kDelete:
    case FileOperationKind::kTrash:
      data.Deleted = true;
      break;
    case FileOperationKind::kCopy:
      data.Copied = true;
      break;
    case FileOperationKind::kMove:
      data.Moved = true;
      break;
    case FileOperationKind::kHardLink:
    case FileOperationKind::kSymbolicLink:
    case FileOperationKind::kClone:
      data.Linked = true;
      break;
  }
}

// The results cover only ticked paths, so next_result advances only on ticked entries: with
// entries A (ticked), B (unticked) and C (ticked), A takes results[0], B is passed over and C
// takes results[1].
template <class Own, class Other>
void ApplyStatuses(Own& own, Other& other, const std::vector<OperationEntry>& entries,
                   const std::vector<FileOperationResult>& results, FileOperationKind kind) {
  const PathIndex other_index(other);
  std::size_t next_result = 0;
  for (const OperationEntry& entry : entries) {
    if (!entry.ticked) continue;
    // The worker got the ticked paths in this order; a mismatch means it was
    // made for another listing, so nothing more is trusted.
    if (next_result >= results.size() || results[next_result].source != entry.path) break;
    const FileOperationResult& result = results[next_result++];
    // A file that failed or was skipped keeps its old status; a row number outside the list is
    // skipped rather than indexed.
    if (result.outcome != FileOutcome::kDone || entry.row >= own.size()) continue;
    SetStatus(own[entry.row].Data, kind);
    // Only the first row of the other list with the same path gets the status; further twins keep
    // theirs.
    if (auto twin = other_index.First(entry.path)) SetStatus(other[*twin].Data, kind);
  }
}

// Whether the files leave their places (the copy stays, every other kind
// takes the file away or replaces it).
bool TakesFilesAway(FileOperationKind kind) { return kind != FileOperationKind::kCopy; }

}  // namespace

BulkFileCommand::BulkFileCommand(SearchFileList& searched, DuplicateFileList& duplicates, ResultSide side,
                                 FileOperationKind kind, OperationRows rows)
    : searched_(searched), duplicates_(duplicates), side_(side), kind_(kind) {
  // The side picks which list is listed and changed; the other list is only used for twin statuses
  // and the group checks.
  entries_ = side == ResultSide::kSearched ? ListRows(searched_, rows) : ListRows(duplicates_, rows);
}

BulkFileCommand::~BulkFileCommand() {
  // Clearing the marks here keeps rows from being left marked when the window closes without
  // running the command.
  if (!ended_) Cancel();
}

void BulkFileCommand::SetDeleteToTrash(bool to_trash) {
  // Switches only between delete and trash; a copy, move or link command keeps its kind.
  if (kind_ == FileOperationKind::kDelete || kind_ == FileOperationKind::kTrash)
    kind_ = to_trash ? FileOperationKind::kTrash : FileOperationKind::kDelete;
}

void BulkFileCommand::SetTicked(std::size_t entry, bool ticked) {
  // An entry index out of range is ignored.
  if (entry >= entries_.size()) return;
  OperationEntry& e = entries_[entry];
  e.ticked = ticked;
  const std::int32_t mark = ticked ? 1 : 0;
  if (side_ == ResultSide::kSearched) {
    if (e.row < searched_.size()) searched_[e.row].Data.OperationMark = mark;
  } else if (e.row < duplicates_.size()) {
    duplicates_[e.row].Data.OperationMark = mark;
  }
}

std::size_t BulkFileCommand::TickedCount() const {
  std::size_t ticked = 0;
  for (const OperationEntry& e : entries_) ticked += e.ticked ? 1 : 0;
  return ticked;
}

std::string BulkFileCommand::CountText() const {
  return "Files: " + std::to_string(entries_.size()) + " ( " + std::to_string(TickedCount()) + " Marked)";
}

std::size_t BulkFileCommand::GroupsLosingEveryFile() const {
  // A copy takes nothing away, so no group can lose every file; the ticked paths are checked
  // against the duplicate groups whichever side the command runs on.
  if (!TakesFilesAway(kind_)) return 0;
  std::vector<std::string> paths;
  for (const OperationEntry& e : entries_) {
    if (e.ticked) paths.push_back(e.path);
  }
  return CountGroupsLosingEveryFile(duplicates_, paths);
}

std::size_t BulkFileCommand::UnprovenTickedCount() const {
  // Only delete, trash and the link kinds are counted; a copy and a move return 0.
  if (!TakesFilesAway(kind_) || kind_ == FileOperationKind::kMove) return 0;
  std::vector<std::string> paths;
  for (const OperationEntry& e : entries_) {
    if (e.ticked) paths.push_back(e.path);
  }
  const RemovalPlan plan(duplicates_, paths, removal_settings_);
  std::size_t count = 0;
  for (const std::string& path : paths) count += plan.IsUnproven(path) ? 1 : 0;
  return count;
}

std::unique_ptr<FileOperationWorker> BulkFileCommand::MakeWorker(const std::string& destination,
                                                                 std::optional<TrashSettings> trash) const {
  std::vector<std::string> paths;
  for (const OperationEntry& e : entries_) {
    if (e.ticked) paths.push_back(e.path);
  }
  auto worker = std::make_unique<FileOperationWorker>(kind_, paths, destination, std::move(trash));
  // A copy gets no removal plan, because its sources stay where they are.
  if (kind_ != FileOperationKind::kCopy)
    worker->SetRemovalPlan(RemovalPlan(duplicates_, paths, removal_settings_));
  return worker;
}

bool BulkFileCommand::Finish(const FileOperationWorker& worker, bool delete_from_list) {
  const std::vector<FileOperationResult> no_results;
  // Results are used only from a finished worker of the same kind; otherwise the empty list gives
  // no row a status, while the marks are still cleared and the command still ends.
  const auto& results = worker.Finished() && worker.kind() == kind_ ? worker.Results() : no_results;
  if (side_ == ResultSide::kSearched) {
    ApplyStatuses(searched_, duplicates_, entries_, results, kind_);
  } else {
    ApplyStatuses(duplicates_, searched_, entries_, results, kind_);
  }
  ClearOperationMarks();
  ended_ = true;
  const bool deletes = kind_ == FileOperationKind::kDelete || kind_ == FileOperationKind::kTrash;
  // Rows of a move keep their place in the list here, even though Moved rows would be removed by
  // ClearDeletedItems.
  if (deletes && delete_from_list) {
    if (side_ == ResultSide::kSearched) {
      ClearDeletedItems(searched_);
    } else {
      ClearDeletedItems(duplicates_);
    }
  }
  return kind_ != FileOperationKind::kCopy;
}

void BulkFileCommand::Cancel() {
  ClearOperationMarks();
  ended_ = true;
}

void BulkFileCommand::ClearOperationMarks() {
  for (const OperationEntry& e : entries_) {
    if (side_ == ResultSide::kSearched) {
      if (e.row < searched_.size()) searched_[e.row].Data.OperationMark = 0;
    } else if (e.row < duplicates_.size()) {
      duplicates_[e.row].Data.OperationMark = 0;
    }
  }
}

std::size_t CountGroupsLosingEveryFile(const DuplicateFileList& duplicates,
                                       const std::vector<std::string>& paths) {
  // The views point into `paths`, which outlives the set.
  const std::unordered_set<std::string_view> going(paths.begin(), paths.end());
  std::size_t groups = 0;
  // Each run covers rows [first, end) of one duplicate group.
  for (const GroupRun& run : DuplicateGroupRuns(duplicates)) {
    // Physical files on disk now, whatever the rows' statuses say: a hard
    // link of a going file, or one path listed twice, is no copy that stays.
    std::vector<PhysicalFile> going_files, staying_files;
    for (std::size_t i = run.first; i < run.end; ++i) {
      const std::string path = duplicates[i].Data.FullPath.str();
      const std::optional<PhysicalFile> file = StatRegularFile(path);
      // A row whose file is gone or is not a regular file counts on neither side.
      if (!file) continue;
      (going.contains(path) ? going_files : staying_files).push_back(*file);
    }
    if (going_files.empty()) continue;
    // A staying file counts only when it is not the same physical file as any going one. Example:
    // a group of a and b where b is a hard link of a and only a is ticked; b is SameFileAs a,
    // nothing stays, and the group is counted.
    const bool some_stays =
        std::any_of(staying_files.begin(), staying_files.end(), [&](const PhysicalFile& s) {
          return std::none_of(going_files.begin(), going_files.end(),
                              [&](const PhysicalFile& g) { return g.SameFileAs(s); });
        });
    if (!some_stays) ++groups;
  }
  return groups;
}

}  // namespace orvalin
