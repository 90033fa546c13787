/*
 * Stop and pause are set and cleared under the mutex, and waiters are woken on `resumed_`; a stop
 * releases both WaitForStop and WaitWhilePaused, because the pause predicate also ends on stop.
 */
#include "search/run_control.h"

namespace orvalin {

void RunControl::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    // The flag is stored under the mutex so a waiter cannot test its predicate, miss this store
    // and then sleep through the notify.
    stop_.store(true);
  }
  resumed_.notify_all();
}

void RunControl::Pause() {
  std::lock_guard lock(mutex_);
  paused_.store(true);
}

void RunControl::Resume() {
  {
    std::lock_guard lock(mutex_);
    paused_.store(false);
  }
  resumed_.notify_all();
}

void RunControl::Reset() {
  {
    std::lock_guard lock(mutex_);
    stop_.store(false);
    paused_.store(false);
  }
  resumed_.notify_all();
}

bool RunControl::WaitForStop(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return resumed_.wait_for(lock, timeout, [this] { return stop_.load(); });
}

void RunControl::WaitWhilePaused() {
  std::unique_lock lock(mutex_);
  resumed_.wait(lock, [this] { return !paused_.load() || stop_.load(); });
}

}  // namespace orvalin
