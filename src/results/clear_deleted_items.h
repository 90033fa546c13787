// "Clear Deleted Items": removes the rows of files that were deleted or moved
// (copied rows stay). The searched-files list is then renumbered 1..n. In the
// duplicates list a group whose first row goes passes its GroupNumber on to
// its first remaining row, so its other rows stay a group of their own rather
// than joining the group before. Linear; returns the number of rows removed.
#pragma once

#include <cstddef>

#include "search/file_records.h"

namespace orvalin {

std::size_t ClearDeletedItems(SearchFileList& rows);
std::size_t ClearDeletedItems(DuplicateFileList& rows);

}  // namespace orvalin
