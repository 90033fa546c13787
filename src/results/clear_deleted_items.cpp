/*
 * Removes rows marked Deleted or Moved with remove_if, which keeps the remaining rows in their
 * order; the searched list is then renumbered from 1.
 */
#include "results/clear_deleted_items.h"

#include <algorithm>

namespace orvalin {

namespace {

template <class Rows>
std::size_t RemoveGone(Rows& rows) {
  const auto gone = [](const auto& row) { return row.Data.Deleted || row.Data.Moved; };
  const auto first_removed = std::remove_if(rows.begin(), rows.end(), gone);
  const auto removed = static_cast<std::size_t>(rows.end() - first_removed);
  rows.erase(first_removed, rows.end());
  return removed;
}

}  // namespace

std::size_t ClearDeletedItems(SearchFileList& rows) {
  const std::size_t removed = RemoveGone(rows);
  if (removed == 0) return 0;
  std::int32_t number = 0;
  for (auto& row : rows) row.Data.Number = ++number;
  return removed;
}

std::size_t ClearDeletedItems(DuplicateFileList& rows) {
  // The group number of a leaving first row moves to the next row of its group.
  std::int32_t orphaned_number = 0;
  for (auto& row : rows) {
    const bool gone = row.Data.Deleted || row.Data.Moved;
    if (row.Data.GroupNumber != 0) {
      orphaned_number = gone ? row.Data.GroupNumber : 0;
    } else if (!gone && orphaned_number != 0) {
      row.Data.GroupNumber = orphaned_number;
      orphaned_number = 0;
    }
  }
  return RemoveGone(rows);
}

}  // namespace orvalin
