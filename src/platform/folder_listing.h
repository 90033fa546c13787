// The names in one folder as the system stores them: bytes, whatever their
// encoding, for windows that browse folders and must hand the exact path back
// to the core. Thread-safe; no shared state.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace orvalin {

struct FolderEntry {
  std::string name;        // the entry's bytes, no "." or ".."
  bool is_folder = false;  // a folder, or a symbolic link to one
};

// The entries of `folder` in the order the system lists them; an empty list
// and the error when it cannot be listed.
std::vector<FolderEntry> ListFolder(const std::string& folder, std::error_code& error);

// The joined path `folder` + "/" + `name` with one slash between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// Where a folder browser opens: `last` when it still is a folder, else the
// nearest folder above it, else `home`. Never the root: "/" is what a browser
// showed before any folder was chosen, and a path that is not absolute names
// no folder. Trailing slashes are dropped; other bytes are kept as they are.
std::string BrowseStartFolder(const std::string& last, const std::string& home);

}  // namespace orvalin
