// One spelling per directory entry: roots, excluded folders and named files
// are resolved before a walk, so a file reached through a symbolic link, "."
// or ".." gets the same path as the file reached directly.
#pragma once

#include <string>
#include <string_view>

namespace orvalin {

// The absolute path of a folder with every symbolic link, "." and ".."
// resolved, without a trailing "/" (except "/" itself). A path that does not
// exist (or cannot be resolved) is made absolute and cleaned of "." and ".."
// by its spelling alone. "" stays "".
std::string CanonicalFolder(std::string_view path);

// A file path whose folder is canonical; the last component is kept as it
// is, so a symbolic link named here stays a link (and is refused as a row).
std::string CanonicalFilePath(std::string_view path);

}  // namespace orvalin
