#include "results/file_operation_worker.h"

#include "platform/file_ops.h"
#include "platform/link_replace.h"
#include "results/copy_naming.h"

namespace orvalin {

bool RemovesFiles(FileOperationKind kind) {
  return kind != FileOperationKind::kCopy && kind != FileOperationKind::kMove;
}

bool IsLinkKind(FileOperationKind kind) {
  return kind == FileOperationKind::kHardLink || kind == FileOperationKind::kSymbolicLink ||
         kind == FileOperationKind::kClone;
}

FileOperationWorker::FileOperationWorker(FileOperationKind kind, std::vector<std::string> sources,
                                         std::string destination, std::optional<TrashSettings> trash)
    : kind_(kind), destination_(std::move(destination)), trash_settings_(std::move(trash)) {
  if (!destination_.empty() && destination_.back() != '/') destination_ += '/';
  results_.reserve(sources.size());
  for (std::string& source : sources) results_.push_back({std::move(source), {}, FileOutcome::kNotRun, {}});
}

FileOperationWorker::~FileOperationWorker() {
  Cancel();
  Wait();
}

void FileOperationWorker::Start() {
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
  progress.total = results_.size();
  progress.finished = Finished();
  std::lock_guard lock(current_mutex_);
  progress.current = current_;
  return progress;
}

void FileOperationWorker::Work() {
  std::optional<Trash> trash;
  if (kind_ == FileOperationKind::kTrash)
    trash = trash_settings_ ? Trash(*trash_settings_) : Trash::ForCurrentUser();

  if (RemovesFiles(kind_)) {
    for (const FileOperationResult& result : results_) going_.insert(result.source);
  }

  std::error_code folder_error;
  if (!dry_run_ && (kind_ == FileOperationKind::kCopy || kind_ == FileOperationKind::kMove)) {
    folder_error = destination_.empty() ? std::make_error_code(std::errc::invalid_argument)
                                        : CreateFolderWithParents(destination_);
  }
  for (FileOperationResult& result : results_) {
    if (cancel_.load()) break;
    {
      std::lock_guard lock(current_mutex_);
      current_ = result.source;
    }
    if (folder_error) {
      result.outcome = FileOutcome::kFailed;
      result.error = ErrorText(folder_error);
    } else {
      ProcessOne(result, trash ? &*trash : nullptr);
    }
    done_.fetch_add(1);
  }
  {
    std::lock_guard lock(current_mutex_);
    current_.clear();
  }
  finished_.store(true, std::memory_order_release);
}

void FileOperationWorker::ProcessOne(FileOperationResult& result, Trash* trash) {
  if (!IsRegularFile(result.source)) {
    result.outcome = FileOutcome::kMissing;
    going_.erase(result.source);
    return;
  }
  if (!MayProcess(result)) return;
  if (dry_run_) {
    result.outcome = FileOutcome::kDone;
    return;
  }
  std::error_code error;
  switch (kind_) {
    case FileOperationKind::kDelete:
      error = DeleteFilePermanently(result.source);
      break;
    case FileOperationKind::kTrash:
      error = trash->MoveToTrash(result.source);
      break;
    case FileOperationKind::kCopy:
    case FileOperationKind::kMove:
      error = CopyIntoFolder(result.source, destination_, kind_ == FileOperationKind::kMove, result.target);
      break;
    case FileOperationKind::kHardLink:
      error = ReplaceWithLink(result.source, result.target, LinkKind::kHard);
      break;
    case FileOperationKind::kSymbolicLink:
      error = ReplaceWithLink(result.source, result.target, LinkKind::kSymbolic);
      break;
    case FileOperationKind::kClone:
      error = ReplaceWithLink(result.source, result.target, LinkKind::kClone);
      break;
  }
  result.outcome = error ? FileOutcome::kFailed : FileOutcome::kDone;
  result.error = ErrorText(error);
  if (error) going_.erase(result.source);
}

bool FileOperationWorker::MayProcess(FileOperationResult& result) {
  if (kind_ == FileOperationKind::kCopy) return true;
  if (!plan_) {
    if (!IsLinkKind(kind_)) return true;
    result.outcome = FileOutcome::kSkipped;
    result.error = KeptCopyProblemText(KeptCopyProblem::kNoKeptCopyLeft);
    return false;
  }
  RemovalPlan::Decision decision;
  if (kind_ == FileOperationKind::kMove) {
    // A move keeps the file, so only protection applies.
    decision.allowed = !plan_->IsProtected(result.source);
    if (!decision.allowed) decision.reason = kProtectedReason;
  } else {
    decision = plan_->Decide(result.source, IsLinkKind(kind_),
                             [this](const std::string& path) { return going_.contains(path); });
  }
  if (!decision.allowed) {
    result.outcome = FileOutcome::kSkipped;
    result.error = decision.reason;
    going_.erase(result.source);
    return false;
  }
  if (IsLinkKind(kind_)) result.target = decision.kept_path;
  return true;
}

}  // namespace orvalin
