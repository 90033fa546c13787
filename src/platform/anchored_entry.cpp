/*
 * Resolves a path to an open folder descriptor without following symbolic links, then acts on the
 * named entry only through *at calls relative to that descriptor. OpenFolderNoFollow tries one
 * openat2 call that refuses links and falls back to opening each component in turn;
 * AnchoredEntry::Open uses it for the part before the last slash and keeps the rest as the entry's
 * name, which Stat, OpenForReading and UnlinkIf then use.
 */
#include "platform/anchored_entry.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace orvalin {

namespace {

// Reads errno at once, so it must come straight after the failing call.
std::error_code LastError() { return {errno, std::generic_category()}; }

// O_PATH opens a folder only as an anchor for *at calls; with O_NOFOLLOW and O_DIRECTORY a symlink
// in a folder's place fails instead of being followed.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

FileIdentity IdentityFrom(const struct stat& st) {
  FileIdentity id;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.modified_seconds = st.st_mtim.tv_sec;
  id.modified_nanoseconds = st.st_mtim.tv_nsec;
  id.changed_seconds = st.st_ctim.tv_sec;
  id.changed_nanoseconds = st.st_ctim.tv_nsec;
  id.mode = st.st_mode;
  id.owner = st.st_uid;
  id.group = st.st_gid;
  id.links = st.st_nlink;
  return id;
}

// openat2 resolves the whole path in the kernel in one call; nothing when
// the kernel lacks it or the path is too long for one call.
int OpenAt2NoSymlinks(const std::string& path) {
#ifdef SYS_openat2
  struct open_how how {};
  how.flags = kFolderFlags;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how));
#else
  (void)path;
  errno = ENOSYS;
  return -1;
#endif
}

// Starts at the root or the working folder and opens one component at a time, so the kernel never
// sees more than one name; end > start skips empty components, so "/a//b/" opens a, then b.
std::error_code WalkComponents(const std::string& path, UniqueFd& folder) {
  const bool absolute = !path.empty() && path.front() == '/';
  UniqueFd current(::open(absolute ? "/" : ".", kFolderFlags));
  if (current.get() < 0) return LastError();
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      const std::string component = path.substr(start, end - start);
      UniqueFd next(::openat(current.get(), component.c_str(), kFolderFlags));
      if (next.get() < 0) return LastError();
      current = std::move(next);
    }
    start = end + 1;
  }
  folder = std::move(current);
  return {};
}

bool HasDotComponent(std::string_view path) {
  std::size_t start = 0;
  // The <= bound also checks the part after a trailing slash, so "a/." is caught; "..." is a plain
  // name.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    if (component == "." || component == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool FileIdentity::UnchangedFrom(const FileIdentity& other) const {
  // Mode, owner, group and link count are not compared themselves; a change to any of them moves
  // ctime, which is.
  return SameFileAs(other) && size == other.size && modified_seconds == other.modified_seconds &&
         modified_nanoseconds == other.modified_nanoseconds && changed_seconds == other.changed_seconds &&
         changed_nanoseconds == other.changed_nanoseconds;
}

std::error_code OpenFolderNoFollow(const std::string& path, UniqueFd& folder) {
  // Refused before either route, so openat2 and the walk only ever see plain names.
  if (path.empty() || HasDotComponent(path)) return std::make_error_code(std::errc::invalid_argument);
  UniqueFd opened(OpenAt2NoSymlinks(path));
  if (opened.get() >= 0) {
    folder = std::move(opened);
    return {};
  }
  // ELOOP and ENOTDIR are answers (a link or a file on the way); others may
  // be the kernel's limits, which the walk does not have.
  if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT || errno == EACCES) return LastError();
  return WalkComponents(path, folder);
}

std::error_code AnchoredEntry::Open(const std::string& path, AnchoredEntry& out) {
  const auto slash = path.rfind('/');
  // Splits at the last slash: "/a/b.jpg" gives folder "/a" and name "b.jpg", "/x" gives "/" and
  // "x", and "a/" gives an empty name, refused below.
  std::string folder_path = slash == std::string::npos ? "." : path.substr(0, slash);
  if (slash == 0) folder_path = "/";
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::make_error_code(std::errc::invalid_argument);
  UniqueFd folder;
  if (slash == std::string::npos) {
    // A bare name is anchored in the working folder, opened directly because OpenFolderNoFollow
    // refuses ".".
    folder.Reset(::open(".", kFolderFlags));
    if (folder.get() < 0) return LastError();
  } else if (std::error_code error = OpenFolderNoFollow(folder_path, folder)) {
    return error;
  }
  out.folder_ = std::move(folder);
  out.name_ = name;
  out.path_ = path;
  return {};
}

std::error_code AnchoredEntry::Stat(FileIdentity& out) const {
  struct stat st {};
  if (::fstatat(folder_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  out = IdentityFrom(st);
  return {};
}

std::error_code AnchoredEntry::StatAny(FileIdentity& out) const {
  struct stat st {};
  if (::fstatat(folder_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  out = IdentityFrom(st);
  return {};
}

std::error_code AnchoredEntry::OpenForReading(UniqueFd& out, FileIdentity* identity) const {
  // O_NOFOLLOW makes a symlink fail to open and O_NONBLOCK keeps a FIFO from blocking before the
  // type check rejects it; the identity comes from the open descriptor, so it describes the file
  // actually opened.
  UniqueFd fd(::openat(folder_.get(), name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return LastError();
  FileIdentity id;
  if (std::error_code error = IdentityOf(fd.get(), id)) return error;
  if (!S_ISREG(id.mode)) return std::make_error_code(std::errc::invalid_argument);
  if (identity) *identity = id;
  out = std::move(fd);
  return {};
}

std::error_code AnchoredEntry::UnlinkIf(const FileIdentity& expected) const {
  FileIdentity now;
  if (std::error_code error = Stat(now)) return error;
  // Only device and inode are compared, so a file rewritten in place is still removed; another
  // file under the name gives device_or_resource_busy.
  if (!now.SameFileAs(expected)) return std::make_error_code(std::errc::device_or_resource_busy);
  return ::unlinkat(folder_.get(), name_.c_str(), 0) == 0 ? std::error_code{} : LastError();
}

std::error_code RenameAtNoReplace(int from_folder, const std::string& from_name, int to_folder,
                                  const std::string& to_name) {
  if (::renameat2(from_folder, from_name.c_str(), to_folder, to_name.c_str(), RENAME_NOREPLACE) == 0)
    return {};
  // EINVAL or ENOSYS is taken as the flag being unsupported; any other failure, a taken name
  // included, is returned as it is.
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // No RENAME_NOREPLACE here: a hard link claims the name atomically.
  if (::linkat(from_folder, from_name.c_str(), to_folder, to_name.c_str(), 0) != 0) return LastError();
  // If the old name cannot be removed, the new link is removed again so the file keeps only its
  // first name, and the unlink error is returned.
  if (::unlinkat(from_folder, from_name.c_str(), 0) != 0) {
    const std::error_code error = LastError();
    ::unlinkat(to_folder, to_name.c_str(), 0);
    return error;
  }
  return {};
}

std::error_code IdentityOf(int fd, FileIdentity& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LastError();
  out = IdentityFrom(st);
  return {};
}

}  // namespace orvalin
