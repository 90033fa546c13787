// The one lock that every removing or replacing operation of every Orvalin
// process of a user holds while it runs, so two cleanups that keep opposite
// copies cannot both remove: an advisory flock on "orvalin-operations.lock"
// in $XDG_RUNTIME_DIR, else in the cache folder ($XDG_CACHE_HOME/Orvalin,
// default ~/.cache/Orvalin). The holder writes its process id into the file,
// so a process that finds it taken can say who holds it.
//
// flock locks belong to an open file description: two locks taken in one
// process also exclude each other, so hold one per operation. Not
// synchronised; one owner at a time.
#pragma once

#include <string>
#include <system_error>

#include "platform/unique_fd.h"

namespace orvalin {

class OperationLock {
 public:
  OperationLock() = default;

  // The lock file's path from the environment.
  static std::string DefaultPath();

  // Takes the lock at `path` without waiting; resource_unavailable_try_again
  // when another holds it (`holder` then names its process id, 0 unknown).
  std::error_code TryAcquire(const std::string& path, long& holder);
  // Takes the lock, waiting for as long as another holds it.
  std::error_code Acquire(const std::string& path);
  bool Held() const { return fd_.get() >= 0; }
  // Unlocks (closing the file does it too).
  void Release() { fd_.Reset(-1); }

 private:
  std::error_code Open(const std::string& path, UniqueFd& fd);
  void WriteHolder();

  UniqueFd fd_;
};

}  // namespace orvalin
