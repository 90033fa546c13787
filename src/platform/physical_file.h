// What a regular file is on disk right now: the device and inode that make it
// one physical file whatever its name, its size and its modification time.
// Read with lstat, so a symbolic link is never taken for its target.
// Thread-safe; no shared state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvalin {

struct PhysicalFile {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;  // Unix time
  std::int64_t modified_nanoseconds = 0;

  // Two names of one file (hard links, or one path reached twice).
  bool SameFileAs(const PhysicalFile& other) const { return device == other.device && inode == other.inode; }
};

// Nothing when `path` is not an existing regular file.
std::optional<PhysicalFile> StatRegularFile(const std::string& path);

}  // namespace orvalin
