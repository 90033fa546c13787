/*
 * Checks SearchRun as a whole. A run goes through the scan (0), content (1) and duplicate (2)
 * phases in that order, raising a start and an end phase event for each and logging a banner line.
 * The tests cover finding duplicates end to end, Pause, Resume and Stop both inside a phase and in
 * the gap between phases, the point at which Finished() turns true, the phase gap, and destroying
 * a run that is still working. The fixture records phase events under a mutex, since the events
 * fire on the search's worker thread while the test thread reads them.
 */
#include "search/search_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

using namespace std::chrono_literals;

class SearchRunTest : public ::testing::Test {
 protected:
  SearchCriteria Criteria() {
    SearchCriteria criteria;
    criteria.IncludedFolders.push_back({dir_.path().string(), true});
    return criteria;
  }
  // File i in every folder holds "same i", so each index forms one group with a copy per folder.
  // For example, MakeTree(4, 5) gives 5 groups of 4 files each.
  void MakeTree(int folders, int files_per_folder) {
    for (int f = 0; f < folders; ++f) {
      for (int i = 0; i < files_per_folder; ++i) {
        dir_.WriteFile("d" + std::to_string(f) + "/f" + std::to_string(i) + ".txt",
                       "same " + std::to_string(i));
      }
    }
  }
  // Records the phase events, and lets a test act inside one.
  void Watch(SearchRun& run, std::function<void(SearchPhase, bool)> action = {}) {
    // The action runs after the lock is released, so it can call Pause or Stop, and whatever those
    // do does not run while `mutex_` is held.
    run.SetPhaseEvent([this, action](SearchPhase phase, bool started) {
      {
        std::lock_guard lock(mutex_);
        events_.push_back(std::string(started ? "start " : "end ") + std::to_string(static_cast<int>(phase)));
      }
      if (action) action(phase, started);
    });
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Waits until `done` holds; fails the test after a generous time.
  static void WaitUntil(const std::function<bool()>& done) {
    // Polls every 5 ms up to 2000 times, giving about 10 seconds before the test fails.
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(done());
  }

  testing::TempDir dir_;
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// Even with no files, all three phases start and end, and the log holds six lines: the start
// banner, three phase headers, the single scanned folder and the finish banner.
TEST_F(SearchRunTest, EmptySearchPassesThroughAllThreePhases) {
  SearchRun run(Criteria());
  Watch(run);
  const SearchResults results = RunSearch(run);
  EXPECT_TRUE(run.Finished());
  EXPECT_TRUE(results.Files.empty());
  EXPECT_EQ(Events(), (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "end 2"}));
  EXPECT_EQ(run.Monitor().Counters.DuplicatesFound.load(), 0);

  const std::vector<std::string> log = run.Monitor().Log.Drain();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_TRUE(log[0].ends_with(" ===== Start search =====")) << log[0];
  EXPECT_TRUE(log[1].ends_with("   ..... Search for qualified files .....")) << log[1];
  EXPECT_EQ(log[2], "{1}  " + dir_.path().string());
  EXPECT_TRUE(log[3].ends_with("   ..... Calculate checksum, media tags reading .....")) << log[3];
  EXPECT_TRUE(log[4].ends_with("   ..... Compare files for duplicates .....")) << log[4];
  EXPECT_TRUE(log[5].ends_with(" ===== Finish search =====")) << log[5];
}

TEST_F(SearchRunTest, FindsDuplicatesEndToEnd) {
  MakeTree(3, 2);
  SearchRun run(Criteria());
  const SearchResults results = RunSearch(run);
  ASSERT_EQ(results.Files.size(), 6u);
  // Three folders with two files each give two groups of three identical files, so all 6 rows are
  // duplicates.
  ASSERT_EQ(results.Duplicates.size(), 6u);  // two groups of three
  EXPECT_EQ(run.Monitor().Counters.DuplicatesFound.load(), 2);
  EXPECT_EQ(run.Monitor().ContentBar.Position.load(), 6);
  EXPECT_EQ(run.Monitor().DuplicateBar.Maximum.load(), 6);
  // In each group the first row is left unmarked and the rest are marked.
  EXPECT_TRUE(results.Duplicates[0].Data.ContentKey.starts_with("$ "));
  EXPECT_EQ(results.Duplicates[0].Data.GroupNumber, 1);
  EXPECT_FALSE(results.Duplicates[0].Marked);
  EXPECT_TRUE(results.Duplicates[1].Marked);
}

// Pauses a phase from its start event, checks that it does not move while
// paused, then resumes it and lets the search finish.
TEST_F(SearchRunTest, PauseHoldsEachPhaseAndResumeFinishesIt) {
  MakeTree(4, 5);
  // Each round pauses a different phase from inside its own start event. Counters and both bars
  // must stay still for 50 ms, and after Resume the run must still find all 20 files and 5 groups.
  for (SearchPhase paused_phase : {SearchPhase::kScan, SearchPhase::kContent, SearchPhase::kDuplicates}) {
    SearchRun run(Criteria());
    std::atomic<bool> pause_reached{false};
    Watch(run, [&](SearchPhase phase, bool started) {
      if (phase == paused_phase && started) {
        run.Pause();
        pause_reached = true;
      }
    });
    run.Start();
    WaitUntil([&] { return pause_reached.load(); });
    const auto before = run.Monitor().Counters.Snapshot();
    const auto content_before = run.Monitor().ContentBar.Position.load();
    const auto duplicates_before = run.Monitor().DuplicateBar.Position.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(run.Monitor().Counters.Snapshot(), before);
    EXPECT_EQ(run.Monitor().ContentBar.Position.load(), content_before);
    EXPECT_EQ(run.Monitor().DuplicateBar.Position.load(), duplicates_before);
    EXPECT_FALSE(run.Finished());
    run.Resume();
    run.Wait();
    EXPECT_EQ(run.Results().Files.size(), 20u);
    EXPECT_EQ(run.Monitor().Counters.DuplicatesFound.load(), 5);
    const std::vector<std::string> log = run.Monitor().Log.Drain();
    // A single pause and resume add exactly one Suspend line and one Resume line to the log.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.ends_with("---<<< Suspend ---<<<"); }),
              1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.ends_with("--->>> Resume --->>>"); }),
              1);
    // The worker has finished after Wait, so the recorded events are cleared for the next round.
    events_.clear();
  }
}

// A Stop in a phase's start event ends that phase and starts no other, so phase k leaves 2 × (k +
// 1) events. For the content phase that is 4: start and end of 0 and 1.
TEST_F(SearchRunTest, StopEndsThePhaseAndStartsNoOther) {
  MakeTree(4, 5);
  for (SearchPhase stopped_phase : {SearchPhase::kScan, SearchPhase::kContent, SearchPhase::kDuplicates}) {
    SearchRun run(Criteria());
    Watch(run, [&](SearchPhase phase, bool started) {
      if (phase == stopped_phase && started) run.Stop();
    });
    const SearchResults results = RunSearch(run);
    const int last = static_cast<int>(stopped_phase);
    const std::vector<std::string> events = Events();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(2 * (last + 1)));
    EXPECT_EQ(events.back(), "end " + std::to_string(last));
    EXPECT_EQ(run.Monitor().Counters.DuplicatesFound.load(), 0);
    EXPECT_TRUE(results.Duplicates.empty());
    if (stopped_phase == SearchPhase::kScan) {
      // The scan stops after the entry it is on, so at most one row is found.
      EXPECT_LE(results.Files.size(), 1u);
    } else {
      EXPECT_EQ(results.Files.size(), 20u);  // the scan's rows stay
    }
    if (stopped_phase == SearchPhase::kContent) {
      // A stopped content phase leaves the rows without content keys.
      EXPECT_TRUE(results.Files[0].Data.ContentKey.empty());
    }
    events_.clear();
  }
}

// A pause between phases (as in the gap after one ends) holds the next one
// back: a suspended search must not go on to compare files.
TEST_F(SearchRunTest, PauseBetweenPhasesHoldsTheNextPhase) {
  // Pausing from the content phase's end event leaves the run in the gap before grouping. After
  // Resume it groups (3 groups from MakeTree(2, 3)), and after Stop it never starts the grouping
  // phase.
  MakeTree(2, 3);
  for (const bool resume : {true, false}) {
    SearchRun run(Criteria());
    Watch(run, [&](SearchPhase phase, bool started) {
      if (phase == SearchPhase::kContent && !started) run.Pause();
    });
    run.Start();
    WaitUntil([&] { return run.Paused(); });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Events().back(), "end 1");
    if (resume) {
      run.Resume();
      run.Wait();
      EXPECT_EQ(Events().back(), "end 2");
      EXPECT_EQ(run.Monitor().Counters.DuplicatesFound.load(), 3);
    } else {
      run.Stop();
      run.Wait();
      EXPECT_EQ(Events().back(), "end 1");
      EXPECT_TRUE(run.Results().Duplicates.empty());
    }
    events_.clear();
  }
}

// A Stop while paused wakes the worker. The run finishes unpaused, and the paused content phase
// still sends its end event.
TEST_F(SearchRunTest, StopWhilePausedReleasesTheWorker) {
  MakeTree(2, 3);
  SearchRun run(Criteria());
  Watch(run, [&](SearchPhase phase, bool started) {
    if (phase == SearchPhase::kContent && started) run.Pause();
  });
  run.Start();
  WaitUntil([&] { return run.Paused(); });
  run.Stop();
  run.Wait();
  EXPECT_TRUE(run.Finished());
  EXPECT_FALSE(run.Paused());
  EXPECT_EQ(Events().back(), "end 1");
}

// Whoever sees Finished() (or a WaitFor that returned true) may destroy what
// the finished event calls, so the event must have returned by then.
TEST_F(SearchRunTest, FinishedOnlyAfterTheFinishedEventReturned) {
  // The finished event still sees Finished() as false, and WaitFor returns true only once the
  // event has returned.
  MakeTree(1, 2);
  SearchRun run(Criteria());
  std::atomic<bool> seen_finished_inside{true};
  std::atomic<bool> event_returned{false};
  run.SetFinishedEvent([&] {
    seen_finished_inside = run.Finished();
    std::this_thread::sleep_for(30ms);
    event_returned = true;
  });
  run.Start();
  ASSERT_TRUE(run.WaitFor(30s));
  EXPECT_TRUE(event_returned.load());
  EXPECT_FALSE(seen_finished_inside.load());
  run.Wait();
}

// The gap separates each phase's end from the next start; a stop ends it at once.
TEST_F(SearchRunTest, PhaseGapSeparatesPhasesAndAStopCutsItShort) {
  // Events are indexed 0 to 5 as start and end of each phase in turn, so indices 1 and 2 bracket
  // the first gap.
  MakeTree(1, 2);
  {
    SearchRun run(Criteria());
    run.SetPhaseGap(60ms);
    std::vector<std::chrono::steady_clock::time_point> times;
    Watch(run, [&](SearchPhase, bool) { times.push_back(std::chrono::steady_clock::now()); });
    RunSearch(run);
    ASSERT_EQ(times.size(), 6u);
    EXPECT_GE(times[2] - times[1], 60ms);  // scan end to content start
    EXPECT_GE(times[4] - times[3], 60ms);  // content end to grouping start
  }
  events_.clear();
  SearchRun run(Criteria());
  // An hour-long gap would outlast WaitFor, so the run finishing in time shows that the Stop given
  // at the scan's end cuts the gap short.
  run.SetPhaseGap(std::chrono::hours(1));
  Watch(run, [&](SearchPhase phase, bool started) {
    if (phase == SearchPhase::kScan && !started) run.Stop();
  });
  run.Start();
  ASSERT_TRUE(run.WaitFor(30s));
  EXPECT_EQ(Events(), (std::vector<std::string>{"start 0", "end 0"}));
}

// The worker is paused when the owner is reset, so the destructor must stop it and release it
// rather than wait for it.
TEST_F(SearchRunTest, DestroyingARunningSearchStopsIt) {
  MakeTree(3, 3);
  auto run = std::make_unique<SearchRun>(Criteria());
  SearchRun* raw = run.get();  // the event must not read the owner while it is being reset
  Watch(*run, [raw](SearchPhase phase, bool started) {
    if (phase == SearchPhase::kScan && started) raw->Pause();
  });
  run->Start();
  WaitUntil([&] { return run->Paused(); });
  run.reset();  // must not hang on the paused worker
  SUCCEED();
}

}  // namespace
}  // namespace orvalin
