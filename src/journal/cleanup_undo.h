// Undoing one cleanup of the journal (journal/cleanup_journal.h), step by
// step from the last: a trashed file goes back from the trash that holds it
// (its .trashinfo goes); a file a link or clone replaced becomes a file of its
// own again, with bytes copied from the kept copy and checked against the
// recorded digest, and its recorded mode, owner, times and attributes; a move
// or rename goes back; a copy the cleanup made is removed while unchanged. A
// place that is taken, a trash item that was emptied, or a kept copy or copy
// that changed is reported for that file and skipped: nothing is ever
// overwritten. A permanent delete cannot be undone and is reported as such.
// A step left unconfirmed by an interrupted cleanup is judged by the disk.
//
// Runs on the calling thread and holds the operation lock
// (platform/operation_lock.h) while it changes files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "journal/cleanup_journal.h"

namespace orvalin {

enum class UndoOutcome {
  kRestored,    // put back (or, in a dry run, would be)
  kSkipped,     // left as it is; see reason
  kFailed,      // tried, and an error stopped it; see reason
  kCannotUndo,  // a permanent delete
};

struct UndoFileResult {
  std::string path;  // where the file is put back (a copy: the copy removed)
  std::string from;  // where it comes from: the trash item, the moved file, the copy
  JournalAction action = JournalAction::kDelete;
  UndoOutcome outcome = UndoOutcome::kSkipped;
  std::string reason;
};

struct UndoReport {
  std::int64_t cleanup = 0;
  std::string error;                  // the whole undo could not run (no such cleanup, lock taken)
  std::vector<UndoFileResult> files;  // newest step first
  bool AllRestored() const;
};

struct UndoOptions {
  bool dry_run = false;
  std::string lock_path;  // replaces the default operation lock (tests)
  bool wait_for_lock = false;
};

UndoReport UndoCleanup(CleanupJournal& journal, std::int64_t cleanup, const UndoOptions& options = {});

}  // namespace orvalin
