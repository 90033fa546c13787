// The stop request and the pause gate of a running search.
//
// Any thread may request a stop or pause and resume; worker threads call
// ShouldStop() at the points where they may end or wait. A paused worker waits
// inside ShouldStop() holding nothing but this object's own mutex's condition,
// so the thread that paused it is never blocked by it. A stop also releases a
// paused worker.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orvalin {

class RunControl {
 public:
  void RequestStop();
  bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }
  // For work that polls a plain flag inside one item (the hash engine).
  const std::atomic<bool>& StopFlag() const { return stop_; }

  void Pause();
  void Resume();
  bool Paused() const { return paused_.load(std::memory_order_relaxed); }

  // Waits up to `timeout` or until a stop is requested; true on a stop.
  bool WaitForStop(std::chrono::milliseconds timeout);

  // Clears both the stop request and the pause, for a new search.
  void Reset();

  // Waits while paused; then true when the work should end.
  bool ShouldStop() {
    if (paused_.load(std::memory_order_acquire)) WaitWhilePaused();
    return stop_.load(std::memory_order_relaxed);
  }

 private:
  void WaitWhilePaused();

  std::atomic<bool> stop_{false};
  std::atomic<bool> paused_{false};
  std::mutex mutex_;
  std::condition_variable resumed_;
};

}  // namespace orvalin
