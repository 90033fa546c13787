/*
 * Reads a regular file's device, inode, size and times through stat, and reads the wall clock,
 * with every time given as nanoseconds since 1970.
 */
#include "cache/file_state.h"

#include <sys/stat.h>

#include <ctime>

namespace orvalin {
namespace {

std::int64_t Nanoseconds(const timespec& time) {
  // For example, tv_sec 2 and tv_nsec 5 give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<FileState> ReadFileState(const std::string& path) {
  struct stat status;
  // stat follows symbolic links. A failed call, or a directory or device, gives none.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileState{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim),
                   Nanoseconds(status.st_ctim)};
}

std::int64_t WallClockNanoseconds() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

}  // namespace orvalin
