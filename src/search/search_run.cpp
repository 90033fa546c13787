/*
 * Drives one search through its three phases on a controller thread. Start resets the results and
 * the monitor and launches Control, which runs the scan, content and duplicate phases in order,
 * each on its own worker that is joined before the next phase. Between phases a stop ends the run,
 * and a pause holds it back. At the end Control clears the verification data, logs the finish line
 * and lifts any pause. It then calls the finished event and sets the finished flag that WaitFor
 * waits on.
 */
#include "search/search_run.h"

#include "search/scan_phase.h"

namespace orvalin {

SearchRun::SearchRun(SearchCriteria criteria, SearchTexts texts, ContentPassOptions content_options)
    : criteria_(std::move(criteria)), texts_(std::move(texts)), content_options_(std::move(content_options)) {
  results_.NamedFiles = criteria_.NamedFiles;
}

SearchRun::~SearchRun() {
  if (controller_.joinable()) {
    // Stop comes before the join; a stop also releases a paused controller, so the join can
    // return.
    Stop();
    controller_.join();
  }
}

void SearchRun::Start() {
  // exchange makes any later Start a no-op, so a run is started only once.
  if (started_.exchange(true)) return;
  results_.Files.clear();
  results_.Duplicates.clear();
  monitor_.Counters.Reset();
  monitor_.ContentBar.Reset();
  monitor_.DuplicateBar.Reset();
  monitor_.ClearProblems();
  monitor_.Log.Clear();
  controller_ = std::thread([this] { Control(); });
}

void SearchRun::Pause() {
  // There is no pause once a stop is requested, so a run that is ending never logs a pause line.
  if (!Running() || monitor_.Control.Paused() || monitor_.Control.StopRequested()) return;
  monitor_.Control.Pause();
  monitor_.Log.Append(PauseLine(NowLocal(), texts_.Suspend));
}

void SearchRun::Resume() {
  if (!monitor_.Control.Paused()) return;
  // Logged before the pause is lifted, so the resume line comes ahead of any lines the released
  // workers append.
  monitor_.Log.Append(ResumeLine(NowLocal(), texts_.Resume));
  monitor_.Control.Resume();
}

void SearchRun::Stop() { monitor_.Control.RequestStop(); }

void SearchRun::Wait() {
  if (controller_.joinable()) controller_.join();
}

bool SearchRun::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(finished_mutex_);
  return finished_signal_.wait_for(lock, timeout, [this] { return finished_.load(); });
}

void SearchRun::Announce(SearchPhase phase, bool started) {
  if (phase_event_) phase_event_(phase, started);
}

void SearchRun::RunPhase(SearchPhase phase) {
  switch (phase) {
    case SearchPhase::kScan:
      monitor_.Log.Append(SearchStartLine(NowLocal(), texts_.StartSearch));
      break;
    case SearchPhase::kContent: {
      monitor_.DuplicateBar.Maximum.store(0);
      if (criteria_.SearchOnlyForFiles) {
        std::int64_t marked = 0;
        // Marked is summed as a count. The content bar gets the marked named files on top of the
        // scanned rows, while the duplicate bar gets only those.
        for (const SearchFileRow& row : results_.NamedFiles) marked += row.Marked;
        monitor_.ContentBar.Maximum.fetch_add(marked);
        monitor_.DuplicateBar.Maximum.store(marked);
      } else {
        // Otherwise the duplicate pass has one step per scanned row, the same as the content bar.
        monitor_.DuplicateBar.Maximum.store(monitor_.ContentBar.Maximum.load());
      }
      monitor_.ContentBar.Position.store(0);
      monitor_.DuplicateBar.Position.store(0);
      break;
    }
    case SearchPhase::kDuplicates:
      monitor_.Counters.DuplicatesFound.store(0);
      break;
  }
  monitor_.Log.Append(StepStartLine(NowLocal(), texts_.Steps[static_cast<int>(phase)]));
  Announce(phase, true);
  std::thread worker([this, phase] {
    switch (phase) {
      case SearchPhase::kScan:
        RunScanPhase(criteria_, results_.Files, monitor_, TimesInProofs() ? &verification_.files : nullptr);
        break;
      case SearchPhase::kContent: {
        ContentPassOptions options = content_options_;
        options.scanned_times_in_proofs = TimesInProofs();
        RunContentPhase(criteria_, options, results_.Files, results_.NamedFiles, verification_, monitor_);
        // Done with the memory: closed before the grouping, which holds the most.
        options.memory.reset();
        content_options_.memory.reset();
        break;
      }
      case SearchPhase::kDuplicates:
        RunDuplicatePhase(criteria_, results_.Files, results_.NamedFiles, verification_, results_.Duplicates,
                          monitor_);
        break;
    }
  });
  // Joined at once, so each phase ends before its end is announced and before the next phase
  // starts.
  worker.join();
  if (phase == SearchPhase::kContent || phase == SearchPhase::kDuplicates) monitor_.SetCurrentItem("");
  Announce(phase, false);
}

void SearchRun::Control() {
  for (SearchPhase phase : {SearchPhase::kScan, SearchPhase::kContent, SearchPhase::kDuplicates}) {
    // A pause taken between phases holds the next one back.
    if (phase != SearchPhase::kScan) {
      if (phase_gap_.count() > 0) monitor_.Control.WaitForStop(phase_gap_);
      if (monitor_.Control.ShouldStop()) break;
    }
    RunPhase(phase);
  }
  verification_ = {};  // in memory only for the grouping
  monitor_.Log.Append(SearchFinishLine(NowLocal(), texts_.FinishSearch));
  // Lifts any pause so that nothing is left waiting in ShouldStop after the run ends.
  monitor_.Control.Resume();
  // Only after the event: whoever sees Finished() may destroy what it calls.
  if (finished_event_) finished_event_();
  {
    std::lock_guard lock(finished_mutex_);
    finished_.store(true);
  }
  finished_signal_.notify_all();
}

SearchResults RunSearch(SearchRun& run) {
  run.Start();
  run.Wait();
  return std::move(run.Results());
}

}  // namespace orvalin
