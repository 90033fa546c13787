/*
 * Reads and writes a file's extended attributes through its descriptor. ReadAttributes asks the
 * kernel for the NUL-separated name list and then for each name's value, both by querying the size
 * first and then filling a buffer. WriteAttributes sets each map entry in turn.
 */
#include "platform/file_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <vector>

namespace orvalin {

namespace {
std::error_code LastError() { return {errno, std::generic_category()}; }
}  // namespace

std::error_code ReadAttributes(int fd, FileAttributes& out) {
  out.clear();
  std::vector<char> names;
  // The list may grow between the size query and the fill; ERANGE then repeats both calls.
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::error_code{} : LastError();
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = size ? ::flistxattr(fd, names.data(), names.size()) : 0;
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return LastError();
  }
  // Names lie back to back, each ending in NUL, e.g. "user.a\0user.b\0"; each step skips one name
  // and its terminator.
  for (std::size_t start = 0; start < names.size();) {
    const std::string name(names.data() + start);
    start += name.size() + 1;
    if (name.empty()) continue;
    std::string value;
    for (;;) {
      const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
      if (size < 0) return LastError();
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = size ? ::fgetxattr(fd, name.c_str(), value.data(), value.size()) : 0;
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        break;
      }
      if (errno != ERANGE) return LastError();
    }
    out.emplace(name, std::move(value));
  }
  return {};
}

std::error_code WriteAttributes(int fd, const FileAttributes& attributes) {
  for (const auto& [name, value] : attributes) {
    // Flags 0 create or replace; attributes the file has but the map lacks are left as they are.
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return LastError();
  }
  return {};
}

}  // namespace orvalin
