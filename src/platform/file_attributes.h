// The extended attributes of an open file (ACLs among them, as
// system.posix_acl_*), read and written as one name-to-value map, so a file
// made anew can carry everything its original carried besides its bytes.
// Thread-safe; no shared state.
#pragma once

#include <map>
#include <string>
#include <system_error>

namespace orvalin {

using FileAttributes = std::map<std::string, std::string>;

// Every extended attribute of the open file `fd`; none on a file system
// without them.
std::error_code ReadAttributes(int fd, FileAttributes& out);
// Sets every attribute of `attributes` on the open file `fd`.
std::error_code WriteAttributes(int fd, const FileAttributes& attributes);

}  // namespace orvalin
