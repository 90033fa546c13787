// Replacing a file by a link to (or a clone of) another file with the same
// contents, atomically: the replacement is made under a temporary name in the
// marked file's own folder and renamed over it, so the name always holds
// either the old file or the complete replacement, never nothing.
//
// Hard links work only within one file system (EXDEV otherwise); clones
// (FICLONE) only where the file system shares blocks, e.g. Btrfs or XFS
// (EOPNOTSUPP, EXDEV or EINVAL otherwise). On any failure the marked file is
// left as it was and no temporary name remains. Thread-safe; no shared state.
#pragma once

#include <string>
#include <system_error>

namespace orvalin {

enum class LinkKind { kHard, kSymbolic, kClone };

// Makes `marked` a link to, or a clone of, `kept` (both regular files). A
// symbolic link holds `kept` as given, so it should be a full path. A clone
// keeps the marked file's permissions and modification time.
std::error_code ReplaceWithLink(const std::string& marked, const std::string& kept, LinkKind kind);

}  // namespace orvalin
