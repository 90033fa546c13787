#include "results/file_operation_worker.h"

#include "platform/file_ops.h"
#include "results/copy_naming.h"

namespace orvalin {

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

  std::error_code folder_error;
  if (kind_ == FileOperationKind::kCopy || kind_ == FileOperationKind::kMove) {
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
  }
  result.outcome = error ? FileOutcome::kFailed : FileOutcome::kDone;
  result.error = ErrorText(error);
}

}  // namespace orvalin
