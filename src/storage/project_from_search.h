// A project that holds a finished search run outside the main window (as
// orvalin-cli find --save-project does): its settings records come from the
// search criteria, the folders become the included and excluded folders, and
// every other record keeps its load default.
#pragma once

#include "search/file_records.h"
#include "storage/project.h"

namespace orvalin {

Project ProjectFromSearch(const SearchCriteria& criteria, SearchFileList files, DuplicateFileList duplicates,
                          SearchFileList named_files);

}  // namespace orvalin
