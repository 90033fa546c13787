// A project that holds a finished search run outside the main window (as
// orvalin-cli find --save-project does): its settings records come from the
// search criteria, the folders become the included and excluded folders, and
// every other record keeps its load default. And the way back: the criteria
// a project's settings describe, as the Settings page starts a search with.
#pragma once

#include "search/file_records.h"
#include "storage/project.h"

namespace orvalin {

Project ProjectFromSearch(const SearchCriteria& criteria, SearchFileList files, DuplicateFileList duplicates,
                          SearchFileList named_files);

// The inverse of ProjectFromSearch for the settings: list indexes become
// their values (an index outside a list its default), every included folder
// is ticked. Criteria that went through ProjectFromSearch come back equal,
// but for the dates of a search without a date filter.
SearchCriteria CriteriaFromProjectSettings(const ProjectSettings& settings, SearchFileList named_files);

}  // namespace orvalin
