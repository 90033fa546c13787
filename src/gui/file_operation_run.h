// The work behind the progress window: delete, copy or move a list of files
// on one worker thread, never overwriting, and report which files were done
// and why the others were not. The GUI thread reads Snapshot() on a timer;
// the worker touches no widget.
// TODO: switch to the results core's operation worker when it lands.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core_adapters.h"

namespace orvalin::gui {

struct FileOperationFailure {
  std::string path;
  std::string reason;
};

struct FileOperationProgress {
  std::size_t index = 0;  // path being processed
  std::string current;    // "" between files and after the end
  bool finished = false;
};

class FileOperationRun {
 public:
  // `destination` (copy and move) gets a trailing "/" when it lacks one.
  // `to_trash` makes a delete move the files to the trash instead.
  FileOperationRun(FileOperationKind kind, std::vector<std::string> paths, std::string destination,
                   bool to_trash);
  ~FileOperationRun();  // waits for the worker
  FileOperationRun(const FileOperationRun&) = delete;
  FileOperationRun& operator=(const FileOperationRun&) = delete;

  void Start();
  FileOperationProgress Snapshot() const;

  // Valid once finished: per path whether it was handled, and the failures.
  const std::vector<bool>& Done() const { return done_; }
  const std::vector<FileOperationFailure>& Failures() const { return failures_; }
  std::size_t size() const { return paths_.size(); }

 private:
  void Work();
  std::string Handle(const std::string& path);

  const FileOperationKind kind_;
  const std::vector<std::string> paths_;
  std::string destination_;
  const bool to_trash_;

  mutable std::mutex mutex_;
  std::string current_;
  std::atomic<std::size_t> index_{0};
  std::atomic<bool> finished_{false};
  std::vector<bool> done_;
  std::vector<FileOperationFailure> failures_;
  std::thread worker_;
};

}  // namespace orvalin::gui
