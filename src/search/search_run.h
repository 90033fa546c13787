// One search, run in three phases one after the other, each on its own worker
// thread: scan, content pass, duplicate grouping. A controller thread starts
// each phase's worker, waits for it and chains to the next unless a stop was
// requested.
//
// Threads: Start, Pause, Resume, Stop and every accessor of Monitor() may be
// called from any thread at any time. The lists in Results() belong to the
// workers until Finished() is true (or Wait() returned). The phase events run
// on the controller thread; a GUI routes them to its own thread (queued call).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "search/content_phase.h"
#include "search/duplicate_grouping.h"
#include "search/file_records.h"
#include "search/search_monitor.h"

namespace orvalin {

// The language texts the log lines show, taken once on the starting thread
// (languages/search_texts.h fills them from the language table).
struct SearchTexts {
  std::string StartSearch = "Start search";    // TextId::kSearchStartedLine
  std::string FinishSearch = "Finish search";  // TextId::kSearchFinishedLine
  std::string Steps[3] = {"Search for qualified files", "Calculate checksum, media tags reading",
                          "Compare files for duplicates"};  // 215-217
  std::string Suspend = "Suspend";                          // TextId::kSuspend
  std::string Resume = "Resume";                            // TextId::kResume
};

struct SearchResults {
  SearchFileList Files;       // the searched-files list
  SearchFileList NamedFiles;  // the named-files list with this search's keys and tags
  DuplicateFileList Duplicates;
};

enum class SearchPhase { kScan = 0, kContent = 1, kDuplicates = 2 };

class SearchRun {
 public:
  // Started: before the phase's worker runs. Terminated: after it ended.
  using PhaseEvent = std::function<void(SearchPhase phase, bool started)>;

  SearchRun(SearchCriteria criteria, SearchTexts texts = {}, ContentPassOptions content_options = {});
  // Stops a running search and waits for it.
  ~SearchRun();
  SearchRun(const SearchRun&) = delete;
  SearchRun& operator=(const SearchRun&) = delete;

  // Set before Start.
  void SetPhaseEvent(PhaseEvent event) { phase_event_ = std::move(event); }
  // Called once on the controller thread after the last phase (or a stop);
  // Finished() turns true only after it returned.
  void SetFinishedEvent(std::function<void()> event) { finished_event_ = std::move(event); }
  // Set before Start: a pause between one phase's end and the next one's
  // start, so a window can show each step; a stop cuts it short. None by default.
  void SetPhaseGap(std::chrono::milliseconds gap) { phase_gap_ = gap; }

  // Clears the results and the counters and starts the scan. Once only.
  void Start();
  void Pause();
  void Resume();
  // Asks the running phase to end; later phases do not start. Releases a pause.
  void Stop();
  // Blocks until the search has finished.
  void Wait();
  // Waits at most `timeout`; true when the search has finished.
  bool WaitFor(std::chrono::milliseconds timeout);

  bool Running() const { return started_ && !finished_.load(); }
  bool Finished() const { return finished_.load(); }
  bool Paused() const { return monitor_.Control.Paused(); }
  bool Stopped() const { return monitor_.Control.StopRequested(); }

  SearchMonitor& Monitor() { return monitor_; }
  const SearchCriteria& Criteria() const { return criteria_; }
  // Safe to read and take once Finished().
  SearchResults& Results() { return results_; }

 private:
  void Control();
  void RunPhase(SearchPhase phase);
  void Announce(SearchPhase phase, bool started);
  // The scan keeps each file's exact times for the digest memory.
  bool TimesInProofs() const { return content_options_.memory && criteria_.MatchByContents; }

  SearchCriteria criteria_;
  SearchTexts texts_;
  ContentPassOptions content_options_;
  SearchResults results_;
  // With a digest memory it first holds the scan's exact times of each file.
  ContentVerification verification_;
  SearchMonitor monitor_;
  PhaseEvent phase_event_;
  std::function<void()> finished_event_;
  std::chrono::milliseconds phase_gap_{0};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::mutex finished_mutex_;
  std::condition_variable finished_signal_;
  std::thread controller_;
};

// Runs a whole search on the calling thread's behalf (for the command line
// and tests): starts it, waits, and returns the results.
SearchResults RunSearch(SearchRun& run);

}  // namespace orvalin
