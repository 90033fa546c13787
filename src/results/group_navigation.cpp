/*
 * Finds group starts, meaning rows whose GroupNumber is not 0, on either side of the focused row,
 * and splits the list into runs that each begin at such a row.
 */
#include "results/group_navigation.h"

#include <algorithm>

namespace orvalin {

std::optional<std::size_t> NextGroupStart(const DuplicateFileList& rows, std::size_t focused) {
  // The focused row itself is never returned; a focus past the end finds nothing.
  for (std::size_t i = focused + 1; i < rows.size(); ++i) {
    if (rows[i].Data.GroupNumber != 0) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> PreviousGroupStart(const DuplicateFileList& rows, std::size_t focused) {
  // Clamped to the list size; "i-- > 0" scans from focused - 1 down to 0 without wrapping.
  for (std::size_t i = std::min(focused, rows.size()); i-- > 0;) {
    if (rows[i].Data.GroupNumber != 0) return i;
  }
  return std::nullopt;
}

std::vector<GroupRun> DuplicateGroupRuns(const DuplicateFileList& rows) {
  std::vector<GroupRun> runs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Row 0 always opens a run, so leading rows with GroupNumber 0 form their own run; an empty
    // list gives no runs.
    if (i == 0 || rows[i].Data.GroupNumber != 0) runs.push_back({i, i});
    runs.back().end = i + 1;
  }
  return runs;
}

}  // namespace orvalin
