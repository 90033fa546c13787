/*
 * Describes the regular file at a path through lstat. Gives nothing for an empty path, a failed
 * lstat, or any other kind of entry, including a link to a regular file.
 */
#include "platform/physical_file.h"

#include <sys/stat.h>

namespace orvalin {

std::optional<PhysicalFile> StatRegularFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  PhysicalFile file;
  file.device = static_cast<std::uint64_t>(st.st_dev);
  file.inode = static_cast<std::uint64_t>(st.st_ino);
  file.size = static_cast<std::int64_t>(st.st_size);
  file.modified_seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  file.modified_nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return file;
}

}  // namespace orvalin
