/*
 * Tries "<path>.damaged", then "-2" through "-100", renaming without replacing; only a name
 * already taken moves on to the next.
 */
#include "storage/damaged_file.h"

#include <cerrno>
#include <system_error>

#include "platform/file_ops.h"

namespace orvalin {

std::string SetAsideDamagedFile(const std::string& path) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    const std::string aside = path + ".damaged" + (attempt == 1 ? "" : "-" + std::to_string(attempt));
    const std::error_code error = RenameNoReplace(path, aside);
    if (!error) return aside;
    if (error != std::errc::file_exists) return {};
  }
  return {};
}

}  // namespace orvalin
