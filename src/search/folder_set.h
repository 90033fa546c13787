// A set of folders a user named (protected folders, rule folders), matched
// by what they are rather than how they were spelled: each folder is
// resolved once to its canonical path and its physical identity (device and
// inode), and a file lies in the set when its folder or one above it has the
// identity of a member, so a symlinked spelling, a "..", a trailing "/" or a
// bind mount of a member all count. Files whose folders no longer exist are
// matched by the canonical spelling alone.
//
// Lookups remember each folder's answer, so a million rows cost one status
// call per distinct folder. Not synchronised: one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvalin {

class FolderSet {
 public:
  FolderSet() = default;
  // Relative folders are resolved against the working folder.
  explicit FolderSet(const std::vector<std::string>& folders);

  bool empty() const { return spellings_.empty(); }
  // Whether the file at `path` lies in (or below) a member folder.
  bool Contains(std::string_view path) const;
  // Whether `folder` itself is or lies below a member folder.
  bool ContainsFolder(std::string_view folder) const;

 private:
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const Identity&) const = default;
  };
  bool IsMember(const Identity& id) const;

  std::vector<std::string> spellings_;  // canonical, each ending in "/"
  std::vector<Identity> identities_;
  mutable std::unordered_map<std::string, bool> answers_;  // folder ending in "/" -> inside
};

// Each of `folders` as a canonical path; those that do not exist as folders
// go to `missing` (as given) and are left out.
std::vector<std::string> ResolveNamedFolders(const std::vector<std::string>& folders,
                                             std::vector<std::string>& missing);

}  // namespace orvalin
