// A rule the dialogs need from the results core that it does not offer apart
// yet: the statuses of a single-file copy or move whose disk work ran in the
// progress window's worker (the core's CopyFocusedFile does both at once on
// the calling thread, which would freeze the window for a large file).
// TODO: switch to a results-core function when it offers the status step alone.
#pragma once

#include <cstddef>

#include "results/bulk_file_command.h"
#include "search/file_records.h"

namespace orvalin::gui {

// Gives row `row` of the `side` list the copied or moved status, and every
// row of the other list with the same path.
void ApplySingleFileStatus(SearchFileList& searched, DuplicateFileList& duplicates, ResultSide side,
                           std::size_t row, FileOperationKind kind);

}  // namespace orvalin::gui
