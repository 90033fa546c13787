// The state of one physical file that a remembered digest belongs to: the
// file's identity (device and inode) and what any change of its contents
// changes with it (size, modification and status-change times). A write
// always moves the status-change time forward, so an unchanged state means
// unchanged contents once that time lies in the past (see digest_cache.h).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace orvalin {

struct FileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;  // nanoseconds since 1970 (UTC)
  std::int64_t ctime_ns = 0;
  auto operator<=>(const FileState&) const = default;
};

// The state of the regular file `path` names (symbolic links followed, as a
// read follows them); none when it is missing, unreadable or not a regular file.
std::optional<FileState> ReadFileState(const std::string& path);

// The current time in nanoseconds since 1970 (UTC), on the clock file times use.
std::int64_t WallClockNanoseconds();

}  // namespace orvalin
