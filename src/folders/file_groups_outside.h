// The file groups a duplicate-folders search still shows: files that lie in a
// copy or a contained folder of the folder groups are said by those groups,
// so they are taken out of the file groups; a group left with one file goes,
// and the groups are numbered again from 1. Plain function; no shared state.
#pragma once

#include "search/file_records.h"
#include "storage/folder_rows.h"

namespace orvalin {

DuplicateFileList FileGroupsOutsideFolders(const DuplicateFileList& duplicates,
                                           const FolderGroupList& folders);

}  // namespace orvalin
