// What a running search shares with its front end: the five counters, the two
// progress bars, the folder or file being worked on, the stop and pause
// control, the progress log and the problems met on the way.
//
// Workers write; any thread may read at any time. Counters and bars are
// atomics (one writer at a time); the texts are guarded by short-held mutexes
// that no worker keeps while it pauses.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/run_control.h"
#include "search/search_log.h"

namespace orvalin {

struct SearchCountersSnapshot {
  std::int64_t FoldersScanned = 0;
  std::int64_t FoldersSkipped = 0;
  std::int64_t FilesScanned = 0;
  std::int64_t FilesSkipped = 0;
  std::int64_t DuplicatesFound = 0;
  bool operator==(const SearchCountersSnapshot&) const = default;
};

struct SearchCounters {
  std::atomic<std::int64_t> FoldersScanned{0};
  std::atomic<std::int64_t> FoldersSkipped{0};
  std::atomic<std::int64_t> FilesScanned{0};
  std::atomic<std::int64_t> FilesSkipped{0};
  std::atomic<std::int64_t> DuplicatesFound{0};

  void Reset();
  SearchCountersSnapshot Snapshot() const;
};

// Position and maximum of a progress bar.
struct ProgressBar {
  std::atomic<std::int64_t> Position{0};
  std::atomic<std::int64_t> Maximum{0};
  void Reset() {
    Position.store(0);
    Maximum.store(0);
  }
};

class SearchMonitor {
 public:
  SearchCounters Counters;
  ProgressBar ContentBar;    // first bar: the content pass
  ProgressBar DuplicateBar;  // second bar: the duplicate pass
  RunControl Control;
  SearchLog Log;

  // The file-name line of the progress window.
  void SetCurrentItem(std::string_view item);
  std::string CurrentItem() const;

  // Failures the user is told about once the search ends (folders that could
  // not be listed, invalid masks). Each is also a log line.
  void AddProblem(std::string problem);
  std::vector<std::string> Problems() const;
  void ClearProblems();

 private:
  mutable std::mutex mutex_;
  std::string current_item_;
  std::vector<std::string> problems_;
};

}  // namespace orvalin
