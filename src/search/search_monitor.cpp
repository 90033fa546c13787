/*
 * Resets and snapshots the atomic counters, and guards the current-item text and the problem list
 * with one mutex.
 */
#include "search/search_monitor.h"

namespace orvalin {

void SearchCounters::Reset() {
  FoldersScanned.store(0);
  FoldersSkipped.store(0);
  FilesScanned.store(0);
  FilesSkipped.store(0);
  DuplicatesFound.store(0);
}

SearchCountersSnapshot SearchCounters::Snapshot() const {
  // Each counter is loaded on its own, so a snapshot taken while workers run may mix counts from
  // different moments.
  return {FoldersScanned.load(), FoldersSkipped.load(), FilesScanned.load(), FilesSkipped.load(),
          DuplicatesFound.load()};
}

void SearchMonitor::SetCurrentItem(std::string_view item) {
  std::lock_guard lock(mutex_);
  current_item_.assign(item);
}

std::string SearchMonitor::CurrentItem() const {
  std::lock_guard lock(mutex_);
  return current_item_;
}

void SearchMonitor::AddProblem(std::string problem) {
  // Logged before this mutex is taken, so the log's lock is never held together with it.
  Log.Append(problem);
  std::lock_guard lock(mutex_);
  problems_.push_back(std::move(problem));
}

std::vector<std::string> SearchMonitor::Problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

void SearchMonitor::ClearProblems() {
  std::lock_guard lock(mutex_);
  problems_.clear();
}

}  // namespace orvalin
