// A similar-pictures search: the scan of a normal search (folders, masks and
// filters of SearchCriteria), then every file read as a picture on worker
// threads (asking the picture memory first), then the pictures grouped
// (similar/picture_grouping.h) into the duplicates list with its facts.
//
// RunPictureSearch works on the calling thread and its own workers and
// returns when done or stopped; a front end runs it on a thread of its own
// and polls the monitor as for SearchRun: FilesScanned and FilesSkipped from
// the scan, ContentBar for the pictures read, DuplicatesFound for the
// groups, Control to pause or stop. A stopped search returns what it had.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pictures/picture_memory.h"
#include "search/file_records.h"
#include "search/search_monitor.h"
#include "similar/picture_grouping.h"

namespace orvalin {

struct PictureSearchOptions {
  SearchCriteria Criteria;                  // the folders and filters; the match choices are not read
  int MatchPercent = kDefaultPictureMatch;  // 1-100
  std::shared_ptr<PictureMemory> Memory;    // none: decode every picture
  int Threads = 0;                          // 0: one per core
  // When a read began, for the memory's freshness rule; replaceable for tests.
  std::function<std::int64_t()> Clock = FileClockNanoseconds;
};

struct SkippedPicture {
  std::string Path;
  std::string Reason;
};

struct PictureSearchResults {
  SearchFileList Files;  // every scanned file
  DuplicateFileList Duplicates;
  PictureFactsList Facts;                  // one per row of Duplicates
  std::vector<SkippedPicture> Damaged;     // picture formats the decoder refused
  std::vector<SkippedPicture> Unreadable;  // files that could not be opened or read
  std::int64_t NotPictures = 0;            // files whose contents are no picture format
  std::int64_t Decoded = 0;                // pictures decoded by this search
  std::int64_t Recalled = 0;               // pictures (or damaged files) the memory knew
};

PictureSearchResults RunPictureSearch(const PictureSearchOptions& options, SearchMonitor& monitor);

}  // namespace orvalin
