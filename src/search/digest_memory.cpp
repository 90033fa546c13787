/*
 * Takes a regular file's identity, size and times from statx, by path, by name in an open folder
 * or by open descriptor. It also decides whether a digest read between two such states may be
 * remembered. Each reader returns none unless the file is regular and statx filled in every wanted
 * field.
 */
#include "search/digest_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <ctime>

namespace orvalin {
namespace {

std::int64_t Nanoseconds(const statx_timestamp& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

constexpr unsigned int kWanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;

std::optional<DigestedFileState> StatusOfRegularFile(int folder_fd, const char* name, int flags) {
  struct statx sx {};
  // AT_NO_AUTOMOUNT keeps statx from mounting an automount point it lands on; with flags 0,
  // symbolic links are followed.
  if (statx(folder_fd, name, flags | AT_NO_AUTOMOUNT, kWanted, &sx) != 0) return std::nullopt;
  return DigestedFileStateOf(sx);
}

}  // namespace

std::optional<DigestedFileState> ReadDigestedFileState(const std::string& path) {
  return StatusOfRegularFile(AT_FDCWD, path.c_str(), 0);
}

std::optional<DigestedFileState> ReadDigestedFileStateAt(int folder_fd, const char* name) {
  return StatusOfRegularFile(folder_fd, name, 0);
}

std::optional<DigestedFileState> ReadOpenFileState(int fd) {
  // An empty name with AT_EMPTY_PATH makes statx describe the descriptor itself.
  return StatusOfRegularFile(fd, "", AT_EMPTY_PATH);
}

std::optional<DigestedFileState> DigestedFileStateOf(const struct statx& sx) {
  // statx may fill fewer fields than asked, as stx_mask reports; a missing time must not pass as
  // zero.
  if (!S_ISREG(sx.stx_mode) || (sx.stx_mask & kWanted) != kWanted) return std::nullopt;
  return DigestedFileState{makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino,
                           static_cast<std::int64_t>(sx.stx_size), Nanoseconds(sx.stx_mtime),
                           Nanoseconds(sx.stx_ctime)};
}

std::int64_t FileClockNanoseconds() {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool DigestWorthRemembering(const DigestedFileState& before, const DigestedFileState& after,
                            std::int64_t read_started_ns) {
  // For example, a read beginning at 10 s is remembered when the file's newer time is 7.9 s, but
  // not when it is 8.5 s, since that is later than 10 − 2.
  return before == after &&
         std::max(after.mtime_ns, after.ctime_ns) <= read_started_ns - kDigestSettleNanoseconds;
}

}  // namespace orvalin
