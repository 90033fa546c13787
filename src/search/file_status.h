// What the scan and the named-files list need to know about one directory
// entry, read with statx without following links.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/date_time.h"

namespace orvalin {

class LocalTimeCache;

enum class EntryKind { kRegular, kDirectory, kOther };

struct FileStatus {
  EntryKind Kind = EntryKind::kOther;
  std::int64_t Size = 0;
  std::uint32_t Attributes = 0;  // read-only, hidden and directory bits
  DateTime CreationTime = 0;     // birth time when the file system keeps it, else status change
  DateTime AccessTime = 0;
  DateTime WriteTime = 0;
  // The physical file: several names (hard links, bind mounts) share it.
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  // Exact modification and status-change times, nanoseconds since 1970: a
  // file's state as a digest cache knows it (0 when not known).
  std::int64_t WriteTimeNs = 0;
  std::int64_t ChangeTimeNs = 0;
};

// Status of `name` relative to the open folder `dir_fd` (AT_FDCWD: relative to
// the working folder, or `name` is absolute). Nothing when statx fails, with
// errno telling why.
std::optional<FileStatus> ReadFileStatus(int dir_fd, const char* name, LocalTimeCache& times);

// The attribute bits Linux can express: read-only when the owner may not
// write, hidden for a name starting with ".", directory for a folder.
std::uint32_t AttributesOf(std::uint32_t mode, std::string_view name);

}  // namespace orvalin
