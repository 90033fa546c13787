// Stepping from duplicate group to duplicate group. A group starts at a row
// whose GroupNumber is not 0. Both functions return the row to focus, or
// nothing when there is no such group (the focus then stays).
#pragma once

#include <cstddef>
#include <optional>

#include "search/file_records.h"

namespace orvalin {

// The first group start after `focused`.
std::optional<std::size_t> NextGroupStart(const DuplicateFileList& rows, std::size_t focused);
// The nearest group start before `focused`: from inside a group its own first
// row, from a group's first row the start of the group before.
std::optional<std::size_t> PreviousGroupStart(const DuplicateFileList& rows, std::size_t focused);

}  // namespace orvalin
