// The journal of cleanups: every file operation of the CLI (and of the
// window) is one cleanup record, each file one step, so `history` can list
// what was done and `undo` can put it back (journal/cleanup_undo.h).
//
// The store is an SQLite database in WAL mode (journal.sqlite in
// $XDG_STATE_HOME/Orvalin/, by default ~/.local/state/Orvalin/). A step's
// intent is committed before the file is touched and its end after, so a
// process killed at any point leaves a record saying which steps were done,
// and at most the one in flight unconfirmed (undo then looks at the disk).
// Commits are written at once but flushed to the disk (fsync) only every
// kJournalSyncSteps steps and at the end of a cleanup: a flush per step would
// cost more than the trash itself; what a power cut may lose is the last few
// records, never the file's consistency.
//
// The journal is an aid, never a requirement: when the folder cannot be made
// or the database opened or written, steps go unrecorded and the cleanup goes
// on. A database SQLite reports as damaged is set aside as
// journal.sqlite.damaged with one note, and a new one started. Cleanups older
// than the kept days are pruned at opening.
//
// Threads: one object may be used by several threads; every call is
// serialised. Several processes may share the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/operation_journal.h"

namespace orvalin {

// Stored: never renumber.
enum class StepState : std::uint8_t {
  kIntent = 0,  // announced; not confirmed (the process ended in between)
  kDone = 1,
  kFailed = 2,  // did nothing
  kUndone = 3,
};

enum class CleanupState {
  kDone,
  kRunning,      // not ended, and its process still runs
  kInterrupted,  // not ended, and its process is gone
  kUndone,
  kPartlyUndone,
};

struct CleanupSummary {
  std::int64_t id = 0;
  std::int64_t started_ns = 0;  // since 1970
  JournalAction action = JournalAction::kDelete;
  std::int64_t files = 0;  // steps done (or unconfirmed), undone ones included
  std::int64_t bytes = 0;
  CleanupState state = CleanupState::kDone;
  // A permanent delete is listed, but nothing of it can come back.
  bool Undoable() const { return action != JournalAction::kDelete; }
};

struct JournalEntry {
  std::int64_t id = 0;
  StepState state = StepState::kIntent;
  JournalStep step;
};

struct CleanupJournalSettings {
  std::string folder;  // created when missing
  // Receives the one note said when the journal is set aside or cannot be used.
  std::function<void(const std::string&)> log;
  // Nanoseconds since 1970; replaceable so that ages can be tested.
  std::function<std::int64_t()> clock;
  int keep_days = 90;
};

inline constexpr const char* kJournalFileName = "journal.sqlite";
inline constexpr int kJournalSyncSteps = 256;

// "$XDG_STATE_HOME/Orvalin/" (absolute only), else "$HOME/.local/state/Orvalin/";
// "" when neither is known.
std::string DefaultJournalFolder();

// Names used by `history` and `undo`: "trash", "hardlink", ...
const char* JournalActionName(JournalAction action);
const char* CleanupStateName(CleanupState state);

class CleanupJournal final : public OperationJournal {
 public:
  explicit CleanupJournal(CleanupJournalSettings settings);
  ~CleanupJournal() override;
  CleanupJournal(const CleanupJournal&) = delete;
  CleanupJournal& operator=(const CleanupJournal&) = delete;

  bool Usable() const;
  const std::string& file() const;

  bool Records() const override { return Usable(); }
  void BeginCleanup(JournalAction action) override;
  std::int64_t BeginStep(const JournalStep& step) override;
  void StepDone(std::int64_t id, const JournalStep& step) override;
  void StepFailed(std::int64_t id) override;
  void EndCleanup() override;

  // Every cleanup, newest first.
  std::vector<CleanupSummary> List();
  std::optional<CleanupSummary> Find(std::int64_t cleanup);
  // The steps of one cleanup in the order they were taken.
  std::vector<JournalEntry> Entries(std::int64_t cleanup);
  // Records what an undo found or did to one step.
  void SetStepState(std::int64_t step, StepState state);
  // Forgets every cleanup; false when the journal could not be emptied.
  bool Clear();

 private:
  class Store;
  std::unique_ptr<Store> store_;
};

}  // namespace orvalin
