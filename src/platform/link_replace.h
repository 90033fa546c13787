// Replacing a file by a link to (or a clone of) another file with the same
// contents, atomically: the replacement is made under a temporary name in the
// marked file's own folder and renamed over it, so the name always holds
// either the old file or the complete replacement, never nothing.
//
// Both files are reached as anchored entries (platform/anchored_entry.h), so
// a folder swapped for a symbolic link cannot redirect any step.
// Hard links work only within one file system (EXDEV otherwise); clones
// (FICLONE) only where the file system shares blocks, e.g. Btrfs or XFS
// (EOPNOTSUPP, EXDEV or EINVAL otherwise). On any failure the marked file is
// left as it was and no temporary name remains. Thread-safe; no shared state.
#pragma once

#include <string>
#include <system_error>

#include "platform/anchored_entry.h"

namespace orvalin {

enum class LinkKind { kHard, kSymbolic, kClone };

struct LinkOptions {
  // A symbolic link holds the kept copy's path relative to the marked file's
  // folder, so a moved tree keeps working; off: the full path.
  bool relative_symlink = true;
};

// Makes the entry `marked` a link to, or a clone of, the entry `kept` (both
// regular files, and not one file). A clone takes the marked file's owner,
// group, mode, times and extended attributes (ACLs among them) before it is
// renamed into place, and fails rather than lose any of them.
std::error_code ReplaceEntryWithLink(const AnchoredEntry& marked, const AnchoredEntry& kept, LinkKind kind,
                                     const LinkOptions& options = {});
// The same by path (each folder walked without following links).
std::error_code ReplaceWithLink(const std::string& marked, const std::string& kept, LinkKind kind,
                                const LinkOptions& options = {});

// What a hard link to `kept` would lose of the marked file (a hard link has
// the kept copy's owner, mode and attributes): "" when nothing, else e.g.
// "owner, mode". Both are open descriptors of regular files.
std::string MetadataLostByHardLink(int marked_fd, int kept_fd);

// The path of `target` as seen from the folder `from_folder` (both absolute
// and canonical): "../b/file". Absolute `target` when either is relative.
std::string RelativeLinkTarget(const std::string& from_folder, const std::string& target);

}  // namespace orvalin
