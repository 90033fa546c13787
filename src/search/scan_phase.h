// The first phase of a search: walk every ticked included folder with the
// criteria's filters and append one row per qualified file to the
// searched-files list, keeping the scan's counters and writing one log line
// per folder. Runs on the scan worker; it is the only writer of `files`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/content_proof.h"
#include "search/file_records.h"
#include "search/search_monitor.h"

namespace orvalin {

// With `times`, the exact times of each row appended go there, in order, each
// in the room of the row's proof (see SlotHoldingTimes).
void RunScanPhase(const SearchCriteria& criteria, SearchFileList& files, SearchMonitor& monitor,
                  std::vector<ContentProof>* times = nullptr);

// Folders the scan never enters, silently and uncounted: the virtual file
// systems /proc, /sys, /dev and /run, and trash folders. Below /run the places
// where desktops mount drives and shares stay open: /run/media/...,
// /run/user/<uid>/gvfs/... and /run/mount/....
bool IsRefusedSystemFolder(std::string_view folder);

// The folders on the way to those open places (/run, /run/user and
// /run/user/<uid>): entered only to reach them, their own files never listed.
bool IsPassageFolder(std::string_view folder);

// True when `folder` is `excluded` or lies inside it (exact letter case).
bool LiesInExcludedFolder(std::string_view folder, std::string_view excluded);

// The included folders less those that are, or lie in, an excluded folder:
// what a search of the folder lists offers to start with.
std::vector<std::string> FoldersLessExcluded(const std::vector<std::string>& included,
                                             const std::vector<std::string>& excluded);

}  // namespace orvalin
