// Protected folders: reference folders whose files are searched and grouped
// but never marked by a marking command or a selection rule, cannot be ticked
// by hand, and are skipped by every operation that removes, moves or replaces
// files. A folder protects itself and everything below it, whatever the
// spelling: matched by identity (search/folder_set.h), so a symlinked
// spelling or a bind mount of it protects too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/file_records.h"

namespace orvalin {

using ProtectedFolders = std::vector<std::string>;

// Whether the file at `path` lies in one of `folders`.
bool IsProtectedPath(std::string_view path, const ProtectedFolders& folders);

// Unmarks every row whose file is protected; run after any command that sets
// marks (Mark Dupes, Mark All, Invert, a rule, opening a project). Returns how
// many marks it cleared.
std::size_t ClearProtectedMarks(SearchFileList& rows, const ProtectedFolders& folders);
std::size_t ClearProtectedMarks(DuplicateFileList& rows, const ProtectedFolders& folders);

}  // namespace orvalin
