#include "storage/atomic_file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace orvalin {
namespace fs = std::filesystem;
namespace {

std::string CreateTempBeside(const fs::path& target) {
  std::random_device random;
  int error = 0;
  for (int attempt = 0; attempt < 32; ++attempt) {
    const std::string candidate = target.string() + ".~" + std::to_string(random() % 1000000000u) + ".tmp";
    // "x": fail rather than reuse a file that somebody else made.
    if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
      std::fclose(file);
      return candidate;
    }
    error = errno;
    if (error != EEXIST) break;
  }
  throw FileWriteError("Cannot create file \"" + target.string() + "\". " +
                       std::generic_category().message(error) + ".");
}

// Puts the file's data on the disk, so that a power cut after the rename
// cannot leave an empty file where the old one was.
void FlushToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw FileWriteError("Cannot write file \"" + path + "\". " + std::generic_category().message(errno) +
                         ".");
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!synced && error != EINVAL)  // EINVAL: the file system cannot sync, nothing to wait for
    throw FileWriteError("Cannot write file \"" + path + "\". " + std::generic_category().message(error) +
                         ".");
}

}  // namespace

void WriteFileAtomically(const std::string& path,
                         const std::function<void(const std::string& temp_path)>& fill,
                         const std::function<bool()>& stop_requested) {
  std::error_code ignored;
  fs::path target = path;
  if (fs::is_symlink(target, ignored)) {
    const fs::path resolved = fs::weakly_canonical(target, ignored);
    if (!resolved.empty()) target = resolved;
  }
  const std::string temp = CreateTempBeside(target);
  try {
    fill(temp);
    FlushToDisk(temp);
    if (stop_requested && stop_requested())
      throw FileWriteStopped("The file \"" + target.string() + "\" was not replaced: stopped.");
    const fs::file_status old_status = fs::status(target, ignored);
    if (fs::exists(old_status)) fs::permissions(temp, old_status.permissions(), ignored);
    std::error_code error;
    fs::rename(temp, target, error);
    if (error)
      throw FileWriteError("Cannot write file \"" + target.string() + "\". " + error.message() + ".");
  } catch (...) {
    fs::remove(temp, ignored);
    throw;
  }
}

}  // namespace orvalin
