/*
 * Reads one entry's status with statx and turns it into a FileStatus: kind, size, attribute bits,
 * local date-times through the caller's LocalTimeCache, physical identity and exact nanosecond
 * times.
 */
#include "search/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "search/file_records.h"
#include "search/local_time_cache.h"

namespace orvalin {

std::uint32_t AttributesOf(std::uint32_t mode, std::string_view name) {
  std::uint32_t attributes = 0;
  // Only the owner's write bit counts, so mode 0444 is read-only whoever the caller is.
  if ((mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  if (!name.empty() && name.front() == '.') attributes |= kAttributeHidden;
  if (S_ISDIR(mode)) attributes |= kAttributeDirectory;
  return attributes;
}

std::optional<FileStatus> ReadFileStatus(int dir_fd, const char* name, LocalTimeCache& times) {
  struct statx sx {};
  const unsigned int wanted = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_ATIME | STATX_MTIME |
                              STATX_CTIME | STATX_BTIME;
  // AT_SYMLINK_NOFOLLOW reports a link as itself, so its Kind stays kOther; AT_NO_AUTOMOUNT keeps
  // the read from triggering a mount.
  if (statx(dir_fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, wanted, &sx) != 0) return std::nullopt;

  FileStatus status;
  if (S_ISREG(sx.stx_mode)) {
    status.Kind = EntryKind::kRegular;
  } else if (S_ISDIR(sx.stx_mode)) {
    status.Kind = EntryKind::kDirectory;
  }
  status.Size = static_cast<std::int64_t>(sx.stx_size);
  // Only the last component decides hidden, so a name given as a path under a dot folder is not
  // marked hidden for that.
  status.Attributes = AttributesOf(sx.stx_mode, LastPathComponent(name));
  // Birth time is used only when the file system reported it; otherwise the status-change time
  // stands in.
  const statx_timestamp& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
  status.CreationTime = times.ToLocal(born.tv_sec, born.tv_nsec);
  status.AccessTime = times.ToLocal(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  status.WriteTime = times.ToLocal(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  status.Device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  status.Inode = sx.stx_ino;
  // Both exact times are set only when both were returned, else both stay 0; 1 s and 5 ns give
  // 1000000005.
  if ((sx.stx_mask & (STATX_MTIME | STATX_CTIME)) == (STATX_MTIME | STATX_CTIME)) {
    status.WriteTimeNs =
        static_cast<std::int64_t>(sx.stx_mtime.tv_sec) * 1'000'000'000 + sx.stx_mtime.tv_nsec;
    status.ChangeTimeNs =
        static_cast<std::int64_t>(sx.stx_ctime.tv_sec) * 1'000'000'000 + sx.stx_ctime.tv_nsec;
  }
  return status;
}

}  // namespace orvalin
