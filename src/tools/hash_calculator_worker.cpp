/*
 * Computes a list of hash rows for one file, on its own thread or inline, publishing each finished
 * row text into a progress record guarded by a mutex while the cancel and finished flags stay
 * atomic.
 */
#include "tools/hash_calculator_worker.h"

namespace orvalin {

HashCalculatorWorker::HashCalculatorWorker(std::string path, std::vector<int> rows)
    : path_(std::move(path)), rows_(std::move(rows)) {
  progress_.total = rows_.size();
}

HashCalculatorWorker::~HashCalculatorWorker() {
  // The thread's lambda captures this, so it must be stopped and joined before the members are
  // destroyed.
  Cancel();
  Wait();
}

void HashCalculatorWorker::Start() {
  if (thread_.joinable() || Finished()) return;
  thread_ = std::thread([this] { Work(); });
}

void HashCalculatorWorker::Run() {
  if (!thread_.joinable() && !Finished()) Work();
}

void HashCalculatorWorker::Wait() {
  if (thread_.joinable()) thread_.join();
}

HashCalculatorProgress HashCalculatorWorker::Progress() const {
  std::lock_guard lock(mutex_);
  HashCalculatorProgress progress = progress_;
  progress.finished = Finished();
  return progress;
}

void HashCalculatorWorker::Work() {
  const auto& table = HashCalculatorRows();
  for (int row : rows_) {
    if (cancel_.load()) break;
    if (row < 0 || row >= kHashCalculatorRowCount) continue;
    const auto index = static_cast<std::size_t>(row);
    {
      std::lock_guard lock(mutex_);
      progress_.current = row;
    }
    std::string text = HashCalculatorRowText(table[index].algorithm_id, path_, &cancel_);
    // No lock is held while hashing, so Progress() from another thread never waits for a file
    // read.
    std::lock_guard lock(mutex_);
    progress_.current = -1;
    if (cancel_.load()) break;  // the text of a stopped read is no result
    progress_.row_texts[index] = std::move(text);
    progress_.done[index] = true;
    ++progress_.done_count;
  }
  finished_.store(true, std::memory_order_release);
}

}  // namespace orvalin
