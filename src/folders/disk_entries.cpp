/*
 * Reads folder contents and file facts from POSIX calls without following a symbolic link at the
 * final path component. ListDiskEntries opens the folder once and uses that one descriptor both
 * for the identity it reports and for the listing, so both describe the same folder. It returns
 * either the whole listing or an empty list with the error set. RegularFileSize and
 * RealFolderIdentity answer by lstat, and LiesInFolder compares path strings only.
 */
#include "folders/disk_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvalin {

std::vector<DiskEntry> ListDiskEntries(const std::string& folder, std::error_code& error,
                                       FolderIdentity* identity) {
  error.clear();
  std::vector<DiskEntry> entries;
  // O_NOFOLLOW makes a symbolic link given as the folder fail to open instead of listing its
  // target.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error.assign(errno, std::generic_category());
    return entries;
  }
  if (identity) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) *identity = {static_cast<std::uint64_t>(st.st_dev), st.st_ino};
  }
  // On success the DIR owns fd and closedir releases it; on failure fd is still held and is closed
  // here.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    error.assign(errno, std::generic_category());
    ::close(fd);
    return entries;
  }
  // readdir signals both the end and an error by returning null, so errno is cleared before each
  // call to tell them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    // When the file system gives no type, fstatat without following links decides. If fstatat
    // fails, the entry stays unknown and is listed as kOther.
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
      }
    }
    entries.push_back({std::string(name), type == DT_REG   ? DiskEntryKind::kFile
                                          : type == DT_DIR ? DiskEntryKind::kFolder
                                                           : DiskEntryKind::kOther});
    errno = 0;
  }
  // A listing cut short by an error is not the folder's whole contents.
  if (errno != 0) {
    error.assign(errno, std::generic_category());
    entries.clear();
  }
  ::closedir(dir);
  return entries;
}

std::int64_t RegularFileSize(const std::string& path) {
  struct stat st {};
  // Returns -1 for a missing path, a symbolic link or anything that is not a regular file.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool RealFolderIdentity(const std::string& path, FolderIdentity& identity) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  identity = {static_cast<std::uint64_t>(st.st_dev), st.st_ino};
  return true;
}

bool LiesInFolder(const std::string& path, const std::string& folder) {
  if (folder == "/") return !path.empty() && path[0] == '/';
  // The character after the prefix must be a separator, so "/a/bc" is not in "/a/b", while "/a/b"
  // itself is.
  return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace orvalin
