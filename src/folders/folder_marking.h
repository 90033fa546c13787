// Marking the duplicate-folders list by the selection rules of the file lists
// (results/selection_rules.h): in each group of copies the rules keep one
// folder (a folder's time is that of its newest file) and every other is
// marked; in a group of a container the contained folders are marked and the
// container always stays. A protected folder, or one holding a protected
// folder, is never marked. Plain functions over the caller's rows.
#pragma once

#include <cstddef>

#include "results/protected_folders.h"
#include "results/selection_rules.h"
#include "storage/folder_rows.h"

namespace orvalin {

// Marks as above and returns how many rows are marked afterwards. Rows
// already removed are kept only when their group has nothing else.
std::size_t MarkFolderGroupsByRules(FolderGroupList& rows, const SelectionRules& rules,
                                    const ProtectedFolders& protected_folders = {});

// True when `folder` is protected or holds a protected folder.
bool FolderTouchesProtected(const std::string& folder, const ProtectedFolders& protected_folders);

}  // namespace orvalin
