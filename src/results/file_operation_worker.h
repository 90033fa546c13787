// The long file operations (delete for good, delete to the trash, copy, move)
// on a list of paths, run on a worker thread a window or the CLI can watch.
//
// Threads: Start() runs the work on a std::thread; Run() runs it on the
// calling thread. Progress() and Cancel() may be called from any thread while
// it runs; Results() only once Finished() is true (or after Wait()). The
// worker never calls back into a GUI: the GUI polls Progress() on a timer.
// One file failing never stops the others; each file gets its own result.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/operation_lock.h"
#include "platform/trash.h"
#include "results/operation_journal.h"
#include "results/removal_plan.h"

namespace orvalin {

enum class FileOperationKind {
  kDelete = 1,
  kCopy = 2,
  kMove = 3,
  kTrash = 4,
  kHardLink = 5,  // replace each file by a hard link to its kept copy
  kSymbolicLink = 6,
  kClone = 7,  // FICLONE: shares blocks on Btrfs, XFS
};

// Delete, trash and the link kinds take a file away (a link replaces it).
bool RemovesFiles(FileOperationKind kind);
bool IsLinkKind(FileOperationKind kind);

enum class FileOutcome {
  kNotRun,   // cancelled before this file
  kDone,     // deleted, trashed, copied or moved
  kMissing,  // no longer an existing file: skipped
  kFailed,   // see error
  kSkipped,  // refused before anything was done: no verified kept copy, or protected; see error
};

struct FileOperationResult {
  std::string source;
  std::string target;  // copy and move: the path the file got; links: the kept copy
  FileOutcome outcome = FileOutcome::kNotRun;
  std::string error;  // for kFailed, e.g. "Permission denied"; for kSkipped the reason
  // For kSkipped: why, as a value (kNone for a protected file).
  KeptCopyProblem problem = KeptCopyProblem::kNone;
  TrashedItem trashed{};  // kTrash: where the file went
};

// How the operation deals with another Orvalin operation that is removing
// files (platform/operation_lock.h).
enum class LockWait {
  kWait,          // wait until it ends (progress shows who holds the lock)
  kFailFast,      // every file fails with "another Orvalin operation is running"
  kHeldByCaller,  // the caller took the lock already
};

// Choices of one operation that replaces files by links.
struct LinkChoices {
  bool relative_symlinks = true;
  // A hard link takes the kept copy's owner, mode and attributes; without
  // this a file whose own differ is skipped.
  bool allow_metadata_change = false;
};

struct FileOperationProgress {
  std::size_t done = 0;  // files finished
  std::size_t total = 0;
  std::string current;  // the path being worked on, "" when none
  bool finished = false;
  long waiting_for = 0;  // the process id holding the operation lock, while waiting for it
};

class FileOperationWorker {
 public:
  // `destination` is the folder for copy and move (created with its parents
  // first); `trash` the trash to use for kTrash (the current user's when unset).
  FileOperationWorker(FileOperationKind kind, std::vector<std::string> sources, std::string destination = {},
                      std::optional<TrashSettings> trash = std::nullopt);
  // Cancels and waits for a running worker.
  ~FileOperationWorker();
  FileOperationWorker(const FileOperationWorker&) = delete;
  FileOperationWorker& operator=(const FileOperationWorker&) = delete;

  // The checks to make right before each file is removed, moved or replaced
  // (protection, kept copy). Without a plan a delete or move runs unchecked
  // and a link kind skips every file. Call before Start() or Run().
  void SetRemovalPlan(RemovalPlan plan) { plan_ = std::move(plan); }
  // Makes every check and reports what would happen (kDone for a file that
  // would go), but touches no file. Call before Start() or Run().
  void SetDryRun(bool dry_run) { dry_run_ = dry_run; }
  void SetLinkChoices(LinkChoices choices) { link_choices_ = choices; }
  // Call before Start() or Run(); kWait by default. `lock_path` replaces the
  // default lock file (tests).
  void SetLockWait(LockWait wait, std::string lock_path = {}) {
    lock_wait_ = wait;
    lock_path_ = std::move(lock_path);
  }

  // Records every step of the operation (not of a dry run) in `journal`,
  // which must outlive the run; NullJournal() by default. Call before Start()
  // or Run().
  void SetJournal(OperationJournal& journal) { journal_ = &journal; }

  void Start();
  void Run();
  // Asks the worker to stop after the current file; later files stay kNotRun.
  void Cancel() { cancel_.store(true); }
  void Wait();
  bool Finished() const { return finished_.load(std::memory_order_acquire); }

  FileOperationProgress Progress() const;
  const std::vector<FileOperationResult>& Results() const { return results_; }
  FileOperationKind kind() const { return kind_; }
  // The destination folder, always ending in "/".
  const std::string& destination() const { return destination_; }

 private:
  void Work();
  // Takes the operation lock as asked; an error when it could not.
  std::error_code TakeLock(OperationLock& lock);
  void ProcessOne(FileOperationResult& result, Trash* trash);
  void Remove(FileOperationResult& result, const AnchoredEntry& entry, const FileIdentity& identity,
              Trash* trash, JournalStep& step, std::int64_t& step_id);
  // The step the journal hears about before this file acts.
  JournalStep StepFor(const FileOperationResult& result, const AnchoredEntry& entry) const;
  // Tells the journal how the step ended; `acted` when the disk changed.
  void EndStep(std::int64_t step_id, JournalStep& step, const FileOperationResult& result, bool acted);
  // The plan's verdict on one file; false when the file is to be skipped.
  bool MayProcess(FileOperationResult& result, const AnchoredEntry& entry, int file,
                  const FileIdentity& identity, HeldKeptCopy& held);
  void Skip(FileOperationResult& result, KeptCopyProblem problem, std::string reason);

  const FileOperationKind kind_;
  std::string destination_;
  std::optional<TrashSettings> trash_settings_;
  std::optional<RemovalPlan> plan_;
  bool dry_run_ = false;
  LinkChoices link_choices_;
  OperationJournal* journal_ = &NullJournal();
  LockWait lock_wait_ = LockWait::kWait;
  std::string lock_path_;
  std::atomic<long> waiting_for_{0};
  // Paths still going in this operation (pending or done); a skipped or
  // failed file leaves it and may then serve as a kept copy.
  std::unordered_set<std::string> going_;
  std::vector<FileOperationResult> results_;

  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::size_t> done_{0};
  mutable std::mutex current_mutex_;
  std::string current_;
  std::thread thread_;
};

}  // namespace orvalin
