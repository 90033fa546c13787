// "Clear Deleted Items": removes the rows of files that were deleted or moved
// (copied rows stay). The searched-files list is then renumbered 1..n; the
// duplicates rows keep their GroupNumber, so a group whose first row went
// joins the group before it. Linear; returns the number of rows removed.
#pragma once

#include <cstddef>

#include "search/file_records.h"

namespace orvalin {

std::size_t ClearDeletedItems(SearchFileList& rows);
std::size_t ClearDeletedItems(DuplicateFileList& rows);

}  // namespace orvalin
