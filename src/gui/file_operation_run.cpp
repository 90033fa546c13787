/*
 * Runs one delete, copy or move over a list of paths on a single thread. Start launches Work once,
 * and Snapshot lets another thread read the index, current path and finished flag. Done and
 * Failures are read after finished is seen, and the destructor joins the thread.
 */
#include "file_operation_run.h"

namespace orvalin::gui {

FileOperationRun::FileOperationRun(FileOperationKind kind, std::vector<std::string> paths,
                                   std::string destination, bool to_trash)
    : kind_(kind),
      paths_(std::move(paths)),
      destination_(std::move(destination)),
      to_trash_(to_trash),
      done_(paths_.size(), false) {
  // An empty destination becomes "/", and "/home/a" becomes "/home/a/".
  if (kind_ != FileOperationKind::kDelete && (destination_.empty() || destination_.back() != '/'))
    destination_ += '/';
}

FileOperationRun::~FileOperationRun() {
  if (worker_.joinable()) worker_.join();
}

void FileOperationRun::Start() {
  // No second thread is made while one exists or once the run has finished.
  if (!worker_.joinable() && !finished_) worker_ = std::thread([this] { Work(); });
}

FileOperationProgress FileOperationRun::Snapshot() const {
  FileOperationProgress progress;
  progress.index = index_.load();
  progress.finished = finished_.load();
  std::lock_guard lock(mutex_);
  progress.current = current_;
  return progress;
}

void FileOperationRun::Work() {
  std::string folder_error;
  // The folder is made once; if that fails, every path fails with the same reason and none is
  // touched.
  if (kind_ != FileOperationKind::kDelete) folder_error = CreateFolderWithParents(destination_);
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    index_ = i;
    const std::string& path = paths_[i];
    std::string reason;
    if (!folder_error.empty()) {
      reason = "Cannot create the destination folder: " + folder_error;
    } else if (!IsExistingFile(path)) {
      reason = "The file no longer exists";
    } else {
      {
        std::lock_guard lock(mutex_);
        current_ = path;
      }
      reason = Handle(path);
    }
    if (reason.empty()) {
      done_[i] = true;
    } else {
      std::lock_guard lock(mutex_);
      failures_.push_back({path, reason});
    }
  }
  {
    std::lock_guard lock(mutex_);
    current_.clear();
  }
  finished_ = true;  // release: done_ and failures_ are complete before this
}

std::string FileOperationRun::Handle(const std::string& path) {
  switch (kind_) {
    case FileOperationKind::kDelete:
      return to_trash_ ? MoveFileToTrash(path) : DeleteFileForGood(path);
    case FileOperationKind::kCopy:
    case FileOperationKind::kMove: {
      std::string target;
      return CopyIntoFolder(path, destination_, kind_ == FileOperationKind::kMove, target);
    }
  }
  // Reached by any other kind, which then fails every existing file with this reason.
  return "Unknown operation";
}

}  // namespace orvalin::gui
