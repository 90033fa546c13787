/*
 * Runs one delete, trash, copy, move or link replacement over a list of paths, file by file,
 * giving each its own result. Work takes the cross-process operation lock when it is needed,
 * creates the copy or move destination and opens the journal's cleanup. It then hands each source
 * to ProcessOne, which opens the entry, asks MayProcess for the removal plan's verdict, and either
 * copies or moves the file itself or passes it to Remove. The going_ set holds the paths still due
 * to go, so the plan never accepts one of them as a kept copy. Progress and Cancel reach the
 * worker thread through atomics and current_mutex_.
 */
#include "results/file_operation_worker.h"

#include <sys/stat.h>

#include "platform/anchored_entry.h"
#include "platform/file_ops.h"
#include "platform/link_replace.h"
#include "results/copy_naming.h"

namespace orvalin {

bool RemovesFiles(FileOperationKind kind) {
  // The link kinds count as removing because each replaces a file.
  return kind != FileOperationKind::kCopy && kind != FileOperationKind::kMove;
}

namespace {

JournalAction JournalActionOf(FileOperationKind kind) {
  switch (kind) {
    case FileOperationKind::kDelete:
      return JournalAction::kDelete;
    case FileOperationKind::kCopy:
      return JournalAction::kCopy;
    case FileOperationKind::kMove:
      return JournalAction::kMove;
    case FileOperationKind::kTrash:
      return JournalAction::kTrash;
    case FileOperationKind::kHardLink:
      return JournalAction::kHardLink;
    case FileOperationKind::kSymbolicLink:
      return JournalAction::kSymbolicLink;
    case FileOperationKind::kClone:
      return JournalAction::kClone;
  }
  // Reached only for a value that is not one of the named kinds.
  return JournalAction::kDelete;
}

}  // namespace

bool IsLinkKind(FileOperationKind kind) {
  return kind == FileOperationKind::kHardLink || kind == FileOperationKind::kSymbolicLink ||
         kind == FileOperationKind::kClone;
}

FileOperationWorker::FileOperationWorker(FileOperationKind kind, std::vector<std::string> sources,
                                         std::string destination, std::optional<TrashSettings> trash)
    : kind_(kind), destination_(std::move(destination)), trash_settings_(std::move(trash)) {
  // Appends "/" so that "/backup" and "/backup/" mean the same folder. An empty destination stays
  // empty, and Work then fails every copy or move with invalid_argument.
  if (!destination_.empty() && destination_.back() != '/') destination_ += '/';
  results_.reserve(sources.size());
  // Each file starts as kNotRun, which is what a cancel leaves on the files it never reached.
  for (std::string& source : sources) results_.push_back({std::move(source), {}, FileOutcome::kNotRun, {}});
}

FileOperationWorker::~FileOperationWorker() {
  // Cancelling before joining makes a running thread stop after its current file instead of
  // finishing the list.
  Cancel();
  Wait();
}

void FileOperationWorker::Start() {
  // A worker runs only once: Start is ignored while a thread exists or after Run has finished.
  if (thread_.joinable() || Finished()) return;
  thread_ = std::thread([this] { Work(); });
}

void FileOperationWorker::Run() {
  if (!thread_.joinable() && !Finished()) Work();
}

void FileOperationWorker::Wait() {
  if (thread_.joinable()) thread_.join();
}

FileOperationProgress FileOperationWorker::Progress() const {
  FileOperationProgress progress;
  progress.done = done_.load();
  // Read without the lock because results_ never changes size after construction.
  progress.total = results_.size();
  progress.finished = Finished();
  progress.waiting_for = waiting_for_.load();
  std::lock_guard lock(current_mutex_);
  progress.current = current_;
  return progress;
}

std::error_code FileOperationWorker::TakeLock(OperationLock& lock) {
  const std::string path = lock_path_.empty() ? OperationLock::DefaultPath() : lock_path_;
  long holder = 0;
  std::error_code error = lock.TryAcquire(path, holder);
  // Only a busy lock with a waiting policy goes on to the blocking Acquire; any other error, or
  // kFailFast, is returned as it is.
  if (error != std::errc::resource_unavailable_try_again || lock_wait_ == LockWait::kFailFast) return error;
  // -1 stands for an unknown holder, so waiting_for is still non-zero while blocked.
  waiting_for_.store(holder ? holder : -1);
  error = lock.Acquire(path);
  waiting_for_.store(0);
  return error;
}

void FileOperationWorker::Work() {
  std::optional<Trash> trash;
  if (kind_ == FileOperationKind::kTrash)
    trash = trash_settings_ ? Trash(*trash_settings_) : Trash::ForCurrentUser();

  if (RemovesFiles(kind_)) {
    // Every path is marked as going before the first file is processed, so no file later in the
    // list can serve as the kept copy of an earlier one.
    for (const FileOperationResult& result : results_) going_.insert(result.source);
  }

  std::error_code folder_error;
  std::string folder_reason;
  OperationLock lock;
  // Copy removes nothing and takes no lock; dry runs and callers that already hold the lock skip
  // it as well.
  if (!dry_run_ && kind_ != FileOperationKind::kCopy && lock_wait_ != LockWait::kHeldByCaller) {
    folder_error = TakeLock(lock);
    // Only kFailFast can reach here with a busy lock, because kWait blocks instead; the reason
    // becomes the error of every file.
    if (folder_error == std::errc::resource_unavailable_try_again)
      folder_reason = "another Orvalin operation is running";
  }
  if (!folder_error && !dry_run_ &&
      (kind_ == FileOperationKind::kCopy || kind_ == FileOperationKind::kMove)) {
    folder_error = destination_.empty() ? std::make_error_code(std::errc::invalid_argument)
                                        : CreateFolderWithParents(destination_);
  }
  // Real runs only. EndCleanup below closes the bracket even after a cancel.
  if (!dry_run_) journal_->BeginCleanup(JournalActionOf(kind_));
  for (FileOperationResult& result : results_) {
    if (cancel_.load()) break;
    {
      std::lock_guard lock_current(current_mutex_);
      current_ = result.source;
    }
    // A lock or folder error fails each file with the same text without touching it, so every file
    // still gets a result.
    if (folder_error) {
      result.outcome = FileOutcome::kFailed;
      result.error = folder_reason.empty() ? ErrorText(folder_error) : folder_reason;
    } else {
      ProcessOne(result, trash ? &*trash : nullptr);
    }
    done_.fetch_add(1);
  }
  if (!dry_run_) journal_->EndCleanup();
  {
    std::lock_guard lock_current(current_mutex_);
    current_.clear();
  }
  // The release store pairs with the acquire load in Finished: a thread that sees finished also
  // sees every result written above.
  finished_.store(true, std::memory_order_release);
}

void FileOperationWorker::Skip(FileOperationResult& result, KeptCopyProblem problem, std::string reason) {
  result.outcome = FileOutcome::kSkipped;
  result.problem = problem;
  result.error = std::move(reason);
  going_.erase(result.source);
}

void FileOperationWorker::ProcessOne(FileOperationResult& result, Trash* trash) {
  AnchoredEntry entry;
  FileIdentity identity;
  std::error_code error = AnchoredEntry::Open(result.source, entry);
  if (!error) error = entry.Stat(identity);
  // ENOENT or EINVAL means the file is gone, so it counts as missing rather than failed.
  if (error == std::errc::no_such_file_or_directory || error == std::errc::invalid_argument) {
    result.outcome = FileOutcome::kMissing;
    going_.erase(result.source);
    return;
  }
  if (error) {
    // ELOOP or ENOTDIR: a folder on the way is now a link or a file.
    result.outcome = FileOutcome::kFailed;
    result.error = error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory
                       ? "a folder on its path was replaced since the search"
                       : ErrorText(error);
    going_.erase(result.source);
    return;
  }
  UniqueFd file;
  if (kind_ != FileOperationKind::kCopy && kind_ != FileOperationKind::kMove) {
    // Unreadable: no comparison can pass, which the plan reports.
    FileIdentity opened;
    // If the open succeeded but led to a different file than the one just statted, the descriptor
    // is dropped.
    if (!entry.OpenForReading(file, &opened) && !opened.SameFileAs(identity)) file.Reset(-1);
  }
  HeldKeptCopy held;
  // held receives the verified kept copy, still open, so it can be checked again after the
  // removal.
  if (!MayProcess(result, entry, file.get(), identity, held)) return;
  if (dry_run_) {
    result.outcome = FileOutcome::kDone;
    return;
  }
  JournalStep step;
  // A step is built only when the journal records; otherwise it stays default.
  if (journal_->Records()) {
    step = StepFor(result, entry);
    // A link takes the file's bytes away: undoing it needs their digest.
    if (IsLinkKind(kind_) && (error = AddReplacedFileDetails(file.get(), step.before))) {
      result.outcome = FileOutcome::kFailed;
      result.error = "it could not be read for the journal: " + ErrorText(error);
      going_.erase(result.source);
      return;
    }
  }
  std::int64_t step_id = 0;
  if (kind_ == FileOperationKind::kCopy || kind_ == FileOperationKind::kMove) {
    step_id = journal_->BeginStep(step);
    // CopyIntoFolder puts the path the file received into result.target, which EndStep then
    // records.
    error = CopyIntoFolder(result.source, destination_, kind_ == FileOperationKind::kMove, result.target);
    result.outcome = error ? FileOutcome::kFailed : FileOutcome::kDone;
    result.error = ErrorText(error);
    EndStep(step_id, step, result, !error);
    return;
  }
  Remove(result, entry, identity, trash, step, step_id);
  // acted means the disk changed; it decides between StepDone and StepFailed.
  bool acted = result.outcome == FileOutcome::kDone;
  // Checked only when a kept copy is held open. For a hard link, StillIntact ignores the kept
  // copy's change-time shift that the new link itself causes.
  if (result.outcome == FileOutcome::kDone && held.file.get() >= 0 &&
      !held.StillIntact(kind_ == FileOperationKind::kHardLink)) {
    // The kept copy changed while this file went: put it back where that
    // can be done, and say so either way.
    std::string reason = "the kept copy changed during the operation";
    if (kind_ == FileOperationKind::kTrash) {
      const std::error_code restore_error = Trash::Restore(result.trashed, entry);
      // If the restore failed, the file stayed in the trash and the step counts as done; a
      // successful restore undid it, so the step is marked failed.
      acted = restore_error.operator bool();
      reason +=
          restore_error ? "; it could not be put back: " + ErrorText(restore_error) : "; it was put back";
    }
    result.outcome = FileOutcome::kFailed;
    result.error = reason;
  }
  if (step_id) {
    // After a link the path names a different file, so its new state is recorded for undo.
    if (acted && IsLinkKind(kind_)) JournalStateOfEntry(entry.folder(), entry.name(), step.after);
    EndStep(step_id, step, result, acted);
  }
  // A file that did not go leaves going_ and may now serve as the kept copy for a later file.
  if (result.outcome != FileOutcome::kDone) going_.erase(result.source);
}

JournalStep FileOperationWorker::StepFor(const FileOperationResult& result,
                                         const AnchoredEntry& entry) const {
  JournalStep step;
  step.action = JournalActionOf(kind_);
  step.path = result.source;
  // For the link kinds, the target is the kept copy chosen by MayProcess.
  if (IsLinkKind(kind_)) step.kept = result.target;
  JournalStateOfEntry(entry.folder(), entry.name(), step.before);
  return step;
}

void FileOperationWorker::EndStep(std::int64_t step_id, JournalStep& step, const FileOperationResult& result,
                                  bool acted) {
  if (!step_id) return;
  if (!acted) {
    journal_->StepFailed(step_id);
    return;
  }
  if (kind_ == FileOperationKind::kCopy || kind_ == FileOperationKind::kMove) {
    step.target = result.target;
    struct stat st {};
    // If lstat of the target fails, step.after keeps its default.
    if (::lstat(result.target.c_str(), &st) == 0) step.after = JournalStateOf(st);
  } else if (kind_ == FileOperationKind::kTrash) {
    // A rename keeps the inode, size and times.
    step.after = step.before;
    // The after state copies the before state, except for attributes, which are left empty.
    step.after.attributes.clear();
  }
  journal_->StepDone(step_id, step);
}

void FileOperationWorker::Remove(FileOperationResult& result, const AnchoredEntry& entry,
                                 const FileIdentity& identity, Trash* trash, JournalStep& step,
                                 std::int64_t& step_id) {
  std::error_code error;
  // The trash names its item only once it is reserved: the intent waits for it.
  if (kind_ != FileOperationKind::kTrash) step_id = journal_->BeginStep(step);
  switch (kind_) {
    case FileOperationKind::kDelete:
      error = entry.UnlinkIf(identity);
      break;
    case FileOperationKind::kTrash: {
      BeforeTrashMove before_move;
      if (journal_->Records()) {
        before_move = [this, &step, &step_id](const TrashedItem& item) {
          // The callback may run more than once, and each run opens a fresh step for the new name.
          if (step_id) journal_->StepFailed(step_id);  // the name before it was taken
          step.trashed = item;
          step_id = journal_->BeginStep(step);
        };
      }
      // before_move stays empty when the journal does not record.
      error = trash->MoveEntryToTrash(entry, identity, &result.trashed, NowLocal(), before_move);
      break;
    }
    case FileOperationKind::kHardLink:
    case FileOperationKind::kSymbolicLink:
    case FileOperationKind::kClone: {
      AnchoredEntry kept;
      // The kept copy is reopened by path; if that fails, no link is made and the error is
      // reported.
      error = AnchoredEntry::Open(result.target, kept);
      const LinkKind link = kind_ == FileOperationKind::kHardLink       ? LinkKind::kHard
                            : kind_ == FileOperationKind::kSymbolicLink ? LinkKind::kSymbolic
                                                                        : LinkKind::kClone;
      if (!error) error = ReplaceEntryWithLink(entry, kept, link, {link_choices_.relative_symlinks});
      break;
    }
    case FileOperationKind::kCopy:
    case FileOperationKind::kMove:
      break;
  }
  // This error is reported as a change since the search rather than as the system's text.
  if (error == std::errc::device_or_resource_busy) {
    result.outcome = FileOutcome::kFailed;
    result.error = "changed since the search";
    return;
  }
  result.outcome = error ? FileOutcome::kFailed : FileOutcome::kDone;
  result.error = ErrorText(error);
}

bool FileOperationWorker::MayProcess(FileOperationResult& result, const AnchoredEntry& entry, int file,
                                     const FileIdentity& identity, HeldKeptCopy& held) {
  // A copy leaves the source in place, so no check applies.
  if (kind_ == FileOperationKind::kCopy) return true;
  if (!plan_) {
    // Without a plan, delete, trash and move run unchecked, but the link kinds have no kept copy
    // to point to.
    if (!IsLinkKind(kind_)) return true;
    Skip(result, KeptCopyProblem::kNoKeptCopyLeft,
         std::string(KeptCopyProblemText(KeptCopyProblem::kNoKeptCopyLeft)));
    return false;
  }
  if (kind_ == FileOperationKind::kMove) {
    // A move keeps the file, so only protection applies.
    if (!plan_->IsProtected(result.source)) return true;
    Skip(result, KeptCopyProblem::kNone, std::string(kProtectedReason));
    return false;
  }
  const RemovalPlan::Decision decision = plan_->Decide(
      entry, file, identity, IsLinkKind(kind_),
      [this](const std::string& path) { return going_.contains(path); }, &held);
  if (!decision.allowed) {
    Skip(result, decision.problem, decision.reason);
    return false;
  }
  if (kind_ == FileOperationKind::kHardLink && !link_choices_.allow_metadata_change && held.file.get() >= 0) {
    // Names what the hard link would change; an empty result means nothing would.
    const std::string lost = MetadataLostByHardLink(file, held.file.get());
    if (!lost.empty()) {
      Skip(result, KeptCopyProblem::kNone, "a hard link would change its " + lost);
      return false;
    }
  }
  // Remove opens this path as the link target.
  if (IsLinkKind(kind_)) result.target = decision.kept_path;
  return true;
}

}  // namespace orvalin
