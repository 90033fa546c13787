// A similar-music search: the scan of a normal search (folders, masks and
// filters of SearchCriteria), then every file read as music on worker
// threads (asking the memory first), then the recordings grouped
// (similar/music_grouping.h) into the duplicates list with its facts.
//
// RunMusicSearch works on the calling thread and its own workers and returns
// when done or stopped; a front end runs it on a thread of its own and polls
// the monitor as for SearchRun: FilesScanned and FilesSkipped from the scan,
// ContentBar for the files read, DuplicatesFound for the groups, Control to
// pause or stop. A stopped search returns what it had.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cache/file_entry_memory.h"
#include "music/music_decoder.h"
#include "search/file_records.h"
#include "search/search_monitor.h"
#include "similar/music_grouping.h"

namespace orvalin {

struct MusicSearchOptions {
  SearchCriteria Criteria;                  // the folders and filters; the match choices are not read
  int MatchPercent = kDefaultMusicMatch;    // 1-100
  std::shared_ptr<FileEntryMemory> Memory;  // under kMusicCacheAlgorithm; none: decode every file
  int Threads = 0;                          // 0: one per core
  MusicReadLimits Limits;
  // When a read began, for the memory's freshness rule; replaceable for tests.
  std::function<std::int64_t()> Clock = FileClockNanoseconds;
};

struct SkippedMusic {
  std::string Path;
  std::string Reason;
};

struct MusicSearchResults {
  SearchFileList Files;  // every scanned file
  DuplicateFileList Duplicates;
  MusicFactsList Facts;                  // one per row of Duplicates
  std::vector<SkippedMusic> Skipped;     // audio that was damaged, truncated, silent or too short
  std::vector<SkippedMusic> Unreadable;  // files that could not be opened or read
  std::int64_t NotAudio = 0;             // files whose contents are no audio
  std::int64_t Decoded = 0;              // recordings (or skipped audio) read by this search
  std::int64_t Recalled = 0;             // recordings (or skipped audio) the memory knew
};

MusicSearchResults RunMusicSearch(const MusicSearchOptions& options, SearchMonitor& monitor);

// The memory in the user's cache folder; none when it cannot be opened.
std::shared_ptr<FileEntryMemory> OpenUserMusicMemory(const std::string& user_cache_folder,
                                                     std::function<void(const std::string&)> log);

}  // namespace orvalin
