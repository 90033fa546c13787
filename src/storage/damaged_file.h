// Putting a damaged stored file out of the way. A file that cannot be read
// also cannot be rewritten record by record, so every later save would fail;
// moving it aside lets the program write a fresh one while the user keeps
// the old bytes for a closer look.
#pragma once

#include <string>

namespace orvalin {

// Renames `path` to "<path>.damaged" (or "<path>.damaged-2", -3, ... when
// taken), never over another file. Returns the new path, or "" when the file
// could not be moved (it then stays where it was).
std::string SetAsideDamagedFile(const std::string& path);

}  // namespace orvalin
