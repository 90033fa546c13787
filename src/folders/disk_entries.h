// The entries of one folder as they are on disk now, for the checks that a
// folder holds nothing the search did not see. Symbolic links are never
// followed: a link is an entry of its own kind. Thread-safe; no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace orvalin {

enum class DiskEntryKind { kFile, kFolder, kOther };  // kOther: links, devices, pipes, sockets

struct DiskEntry {
  std::string name;
  DiskEntryKind kind = DiskEntryKind::kOther;
};

// The physical folder (device and inode); equal for two paths of one folder
// (a bind mount, a folder reached through a link).
struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

// Lists `folder` (itself no symbolic link); on failure an empty list and the error.
std::vector<DiskEntry> ListDiskEntries(const std::string& folder, std::error_code& error,
                                       FolderIdentity* identity = nullptr);

// The size of the regular file at `path` (not followed when it is a link);
// -1 when it is no regular file or cannot be read.
std::int64_t RegularFileSize(const std::string& path);

// The identity of the real folder at `path`; nothing when it is none.
bool RealFolderIdentity(const std::string& path, FolderIdentity& identity);

// True when `path` is `folder` or lies below it (whole components).
bool LiesInFolder(const std::string& path, const std::string& folder);

}  // namespace orvalin
