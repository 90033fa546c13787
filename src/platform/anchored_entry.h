// A directory entry reached without following any symbolic link: its folder
// is opened by a walk from "/" (openat2 with RESOLVE_NO_SYMLINKS where the
// kernel has it, else one openat(O_NOFOLLOW) per component), and every later
// step acts relative to that open folder (fstatat, openat, unlinkat,
// renameat2, linkat, symlinkat). A folder swapped for a symlink after the
// walk cannot send the action elsewhere: the open folder is the one that was
// walked, and a swap during the walk makes it fail with ELOOP or ENOTDIR.
// The walk has no PATH_MAX limit, so folders deeper than 4,096 bytes work.
//
// Not synchronised; an entry is used by one thread at a time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <system_error>

#include "platform/unique_fd.h"

namespace orvalin {

// What a file is at one moment: its physical identity and the state that a
// write or a metadata change moves.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;  // ctime
  std::int64_t changed_nanoseconds = 0;
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint64_t links = 0;

  bool SameFileAs(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
  // The same file, neither written nor changed in its metadata since.
  bool UnchangedFrom(const FileIdentity& other) const;
};

// Opens the folder `path` (canonical or relative; "." and ".." components are
// refused) by a walk that follows no symbolic link. The descriptor is an
// O_PATH one: good for the *at calls, not for reading.
std::error_code OpenFolderNoFollow(const std::string& path, UniqueFd& folder);

class AnchoredEntry {
 public:
  AnchoredEntry() = default;

  // Opens the folder holding `path`; the entry itself need not exist yet.
  static std::error_code Open(const std::string& path, AnchoredEntry& out);

  int folder() const { return folder_.get(); }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  bool IsOpen() const { return folder_.get() >= 0; }

  // The entry's identity; ENOENT when it is gone, EINVAL when it is not a
  // regular file (a link or special file is never taken for a file).
  std::error_code Stat(FileIdentity& out) const;
  // The entry's identity whatever it is (a link is not followed).
  std::error_code StatAny(FileIdentity& out) const;
  // Opens the regular file for reading, never through a link.
  std::error_code OpenForReading(UniqueFd& out, FileIdentity* identity = nullptr) const;
  // Removes the entry when it still is `expected` (the same physical file).
  std::error_code UnlinkIf(const FileIdentity& expected) const;

 private:
  UniqueFd folder_;
  std::string name_;
  std::string path_;
};

// renameat2(RENAME_NOREPLACE), with link+unlink where the file system lacks
// it; file_exists when the target name is taken.
std::error_code RenameAtNoReplace(int from_folder, const std::string& from_name, int to_folder,
                                  const std::string& to_name);

// The identity of an open file.
std::error_code IdentityOf(int fd, FileIdentity& out);

}  // namespace orvalin
