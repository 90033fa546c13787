// Stepping from duplicate group to duplicate group. A group starts at a row
// whose GroupNumber is not 0. Both functions return the row to focus, or
// nothing when there is no such group (the focus then stays).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "search/file_records.h"

namespace orvalin {

// The first group start after `focused`.
std::optional<std::size_t> NextGroupStart(const DuplicateFileList& rows, std::size_t focused);
// The nearest group start before `focused`: from inside a group its own first
// row, from a group's first row the start of the group before.
std::optional<std::size_t> PreviousGroupStart(const DuplicateFileList& rows, std::size_t focused);

// A duplicate group as the run of rows [first, end).
struct GroupRun {
  std::size_t first = 0;
  std::size_t end = 0;
  bool operator==(const GroupRun&) const = default;
};

// Every run of the list in order. Rows before the first group start (left
// when "Clear Deleted Items" removed that start) form a run of their own.
std::vector<GroupRun> DuplicateGroupRuns(const DuplicateFileList& rows);

}  // namespace orvalin
