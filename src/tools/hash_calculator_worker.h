// The file hash calculator's rows computed on a worker thread a window can
// watch, in the manner of results/file_operation_worker.h.
//
// Threads: Start() runs the rows on a thread the worker owns; Run() runs them
// on the calling thread. Progress() and Cancel() may be called from any thread
// while it runs. The worker never calls back into a GUI: the GUI polls
// Progress() on a timer. A cancel ends the row being computed within one read
// block, so a large file is not read to its end; that row and the later ones
// stay not done.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/hash_calculator.h"

namespace orvalin {

struct HashCalculatorProgress {
  std::array<std::string, kHashCalculatorRowCount> row_texts;  // of the rows done
  std::array<bool, kHashCalculatorRowCount> done{};
  int current = -1;  // the row being computed, -1 when none
  std::size_t done_count = 0;
  std::size_t total = 0;
  bool finished = false;
};

class HashCalculatorWorker {
 public:
  // `rows` are row indexes in the order to compute them.
  HashCalculatorWorker(std::string path, std::vector<int> rows);
  // Cancels and waits for a running worker.
  ~HashCalculatorWorker();
  HashCalculatorWorker(const HashCalculatorWorker&) = delete;
  HashCalculatorWorker& operator=(const HashCalculatorWorker&) = delete;

  void Start();
  void Run();
  void Cancel() { cancel_.store(true); }
  void Wait();
  bool Finished() const { return finished_.load(std::memory_order_acquire); }

  HashCalculatorProgress Progress() const;
  const std::vector<int>& rows() const { return rows_; }

 private:
  void Work();

  const std::string path_;
  const std::vector<int> rows_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  mutable std::mutex mutex_;
  HashCalculatorProgress progress_;
  std::thread thread_;
};

}  // namespace orvalin
