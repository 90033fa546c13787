/*
 * Finds the devices of mounts whose file system type is in a fixed list or starts with "fuse",
 * reading them from mountinfo text. Parse splits the text into lines and each line into
 * space-separated fields. It finds the type just after the "-" separator, then records the device
 * number from the major:minor field together with the unescaped mount point. OfThisProcess feeds
 * Parse the process's own mountinfo.
 */
#include "cache/unstable_mounts.h"

#include <sys/sysmacros.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace orvalin {

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    // Runs of spaces yield no empty fields, and the last field ends at the end of the line.
    const std::size_t end = std::min(line.find(' ', start), line.size());
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

// mountinfo escapes space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Needs three characters after the backslash; for example \040 parses as octal 40, a space. A
    // backslash not followed by three octal digits is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      const auto [end, error] = std::from_chars(field.data() + i + 1, field.data() + i + 4, value, 8);
      if (error == std::errc() && end == field.data() + i + 4) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

}  // namespace

bool IsUnstableFileSystemType(std::string_view type) {
  static constexpr std::string_view kTypes[] = {
      "vfat", "msdos", "fat",   "exfat", "fuseblk", "nfs",   "nfs4",
      "cifs", "smb3",  "smbfs", "9p",    "sshfs",   "ncpfs",
  };
  if (type.starts_with("fuse")) return true;
  for (std::string_view unstable : kTypes) {
    if (type == unstable) return true;
  }
  return false;
}

UnstableMounts UnstableMounts::Parse(std::string_view mountinfo) {
  UnstableMounts mounts;
  std::size_t start = 0;
  while (start < mountinfo.size()) {
    const std::size_t end = std::min(mountinfo.find('\n', start), mountinfo.size());
    const std::vector<std::string_view> fields = Fields(mountinfo.substr(start, end - start));
    start = end + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 5 || dash + 1 >= fields.size()) continue;
    const std::string_view type = fields[dash + 1];
    if (!IsUnstableFileSystemType(type)) continue;
    const std::string_view numbers = fields[2];
    const std::size_t colon = numbers.find(':');
    unsigned major = 0, minor = 0;
    if (colon == std::string_view::npos ||
        std::from_chars(numbers.data(), numbers.data() + colon, major).ec != std::errc() ||
        std::from_chars(numbers.data() + colon + 1, numbers.data() + numbers.size(), minor).ec != std::errc())
      continue;
    // makedev builds the same encoding a file's st_dev holds, so Contains can compare it directly
    // with a stat result.
    mounts.devices_.insert(makedev(major, minor));
    mounts.mounts_.push_back({Unescape(fields[4]), std::string(type)});
  }
  return mounts;
}

UnstableMounts UnstableMounts::OfThisProcess() {
  // An unreadable file leaves the text empty, and Parse then returns no mounts.
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

}  // namespace orvalin
