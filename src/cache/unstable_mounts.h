// Mounts whose file states cannot vouch for a file's contents: FAT, exFAT,
// FUSE, network shares and the like keep no real status-change time or hand
// out inode numbers anew on each mount, so a cached digest could be taken for
// a file that changed. The digest cache neither answers for nor stores files
// on such a device. Read from /proc/self/mountinfo (or a text given by a
// test). Immutable after construction; thread-safe to read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvalin {

struct UnstableMount {
  std::string mount_point;
  std::string type;
};

class UnstableMounts {
 public:
  UnstableMounts() = default;
  // From the text of a mountinfo file.
  static UnstableMounts Parse(std::string_view mountinfo);
  // This process's mounts; none when /proc cannot be read.
  static UnstableMounts OfThisProcess();

  // Whether files on the device (st_dev) must stay out of the cache.
  bool Contains(std::uint64_t device) const { return devices_.contains(device); }
  const std::vector<UnstableMount>& mounts() const { return mounts_; }

 private:
  std::unordered_set<std::uint64_t> devices_;
  std::vector<UnstableMount> mounts_;
};

// Whether a file system type (as mountinfo names it) lacks stable states.
bool IsUnstableFileSystemType(std::string_view type);

}  // namespace orvalin
