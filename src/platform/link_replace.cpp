/*
 * Replaces one file's name with a hard link, symbolic link or clone of another file.
 * ReplaceEntryWithLink refuses two entries of one inode and then loops. In each pass
 * MakeReplacement builds the replacement under a random hidden name in the marked file's folder; a
 * name collision retries with a new name, and otherwise renameat moves the replacement over the
 * marked name. A clone is made with FICLONE and then given the marked file's owner, attributes,
 * mode and times by TakeMetadata.
 */
#include "platform/link_replace.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <vector>

#include "platform/file_attributes.h"

namespace orvalin {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// Twelve base-36 characters give 36^12 possible names, so a collision with an existing entry is
// rare.
std::string TemporaryName(std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix(12, '0');
  for (char& c : suffix) c = kDigits[random() % 36];
  return ".orvalin-link-" + suffix;
}

// Gives the clone `target` everything of `marked` that a file carries
// besides its bytes.
std::error_code TakeMetadata(int target, int marked) {
  struct stat st {};
  if (::fstat(marked, &st) != 0) return LastError();
  struct stat now {};
  if (::fstat(target, &now) != 0) return LastError();
  // fchown runs only when the owner or group differs, since changing them usually needs privilege.
  // It comes before fchmod because Linux may clear the set-user-ID and set-group-ID bits when the
  // owner changes.
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) && ::fchown(target, st.st_uid, st.st_gid) != 0)
    return LastError();
  FileAttributes attributes;
  // All attributes are copied; a read or write failure aborts rather than leave a clone that
  // misses some.
  if (std::error_code error = ReadAttributes(marked, attributes)) return error;
  if (std::error_code error = WriteAttributes(target, attributes)) return error;
  // The mode after the ACL: setting an access ACL rewrites the group bits.
  if (::fchmod(target, st.st_mode & 07777) != 0) return LastError();
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (::futimens(target, times) != 0) return LastError();
  return {};
}

std::error_code MakeReplacement(const AnchoredEntry& marked, const AnchoredEntry& kept,
                                const std::string& temporary, LinkKind kind, const LinkOptions& options) {
  // Hard and symbolic links are single calls that either create the temporary name or fail and
  // leave nothing, so only the clone needs cleanup.
  switch (kind) {
    case LinkKind::kHard:
      return ::linkat(kept.folder(), kept.name().c_str(), marked.folder(), temporary.c_str(), 0) == 0
                 ? std::error_code{}
                 : LastError();
    case LinkKind::kSymbolic: {
      // The folder keeps its trailing slash, e.g. "/a/x/f" gives "/a/x/". A path without a slash
      // gives "", and for that RelativeLinkTarget returns the kept path unchanged.
      const auto slash = marked.path().rfind('/');
      const std::string folder =
          slash == std::string::npos ? std::string() : marked.path().substr(0, slash + 1);
      const std::string target =
          options.relative_symlink ? RelativeLinkTarget(folder, kept.path()) : kept.path();
      return ::symlinkat(target.c_str(), marked.folder(), temporary.c_str()) == 0 ? std::error_code{}
                                                                                  : LastError();
    }
    case LinkKind::kClone:
      break;
  }
  UniqueFd marked_fd, source;
  if (std::error_code error = marked.OpenForReading(marked_fd)) return error;
  if (std::error_code error = kept.OpenForReading(source)) return error;
  // O_EXCL makes a taken temporary name fail with file_exists, which sends the caller on to a new
  // name; 0600 keeps the file private until TakeMetadata sets the real mode.
  UniqueFd target(::openat(marked.folder(), temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (target.get() < 0) return LastError();
  std::error_code error;
  if (::ioctl(target.get(), FICLONE, source.get()) != 0) error = LastError();
  if (!error) error = TakeMetadata(target.get(), marked_fd.get());
  // On any clone failure the half-made temporary is removed, so the marked name stays untouched.
  if (error) ::unlinkat(marked.folder(), temporary.c_str(), 0);
  return error;
}

}  // namespace

std::string RelativeLinkTarget(const std::string& from_folder, const std::string& target) {
  if (from_folder.empty() || from_folder.front() != '/' || target.empty() || target.front() != '/')
    return target;
  auto split = [](const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      if (end > start) parts.push_back(path.substr(start, end - start));
      start = end + 1;
    }
    return parts;
  };
  const std::vector<std::string> from = split(from_folder), to = split(target);
  std::size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < from.size(); ++i) out += "../";
  // From "/a/x" to "/a/b/file": from is [a, x], to is [a, b, file] and common is 1, giving one
  // "../" and then "b/file", i.e. "../b/file".
  for (std::size_t i = common; i < to.size(); ++i) {
    out += to[i];
    if (i + 1 < to.size()) out += '/';
  }
  return out;
}

std::string MetadataLostByHardLink(int marked_fd, int kept_fd) {
  struct stat marked {
  }, kept{};
  if (::fstat(marked_fd, &marked) != 0 || ::fstat(kept_fd, &kept) != 0) return "metadata unreadable";
  std::string lost;
  // Joins the lost items with commas, e.g. a differing owner and mode give "owner, mode".
  auto add = [&lost](const char* what) { lost += lost.empty() ? what : std::string(", ") + what; };
  if (marked.st_uid != kept.st_uid) add("owner");
  if (marked.st_gid != kept.st_gid) add("group");
  if ((marked.st_mode & 07777) != (kept.st_mode & 07777)) add("mode");
  FileAttributes marked_attributes, kept_attributes;
  // An attribute list that cannot be read counts as lost, as does any difference in names or
  // values.
  if (ReadAttributes(marked_fd, marked_attributes) || ReadAttributes(kept_fd, kept_attributes) ||
      marked_attributes != kept_attributes)
    add("extended attributes");
  return lost;
}

std::error_code ReplaceEntryWithLink(const AnchoredEntry& marked, const AnchoredEntry& kept, LinkKind kind,
                                     const LinkOptions& options) {
  FileIdentity marked_identity, kept_identity;
  if (std::error_code error = marked.Stat(marked_identity)) return error;
  if (std::error_code error = kept.Stat(kept_identity)) return error;
  if (marked_identity.SameFileAs(kept_identity)) return std::make_error_code(std::errc::invalid_argument);

  std::mt19937_64 random(std::random_device{}());
  // Only a name collision retries; after 100 collisions in a row the result is file_exists.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryName(random);
    const std::error_code error = MakeReplacement(marked, kept, temporary, kind, options);
    if (error == std::errc::file_exists) continue;
    if (error) return error;
    if (::renameat(marked.folder(), temporary.c_str(), marked.folder(), marked.name().c_str()) != 0) {
      // errno is saved here, before unlinkat can overwrite it.
      const std::error_code rename_error = LastError();
      ::unlinkat(marked.folder(), temporary.c_str(), 0);
      return rename_error;
    }
    // A rename between two names of one inode does nothing and leaves both:
    // the marked name was made a link to the kept copy meanwhile.
    struct stat left {};
    // AT_SYMLINK_NOFOLLOW lets the check see a leftover symbolic link itself rather than its
    // target.
    if (::fstatat(marked.folder(), temporary.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0)
      ::unlinkat(marked.folder(), temporary.c_str(), 0);
    return {};
  }
  return std::make_error_code(std::errc::file_exists);
}

std::error_code ReplaceWithLink(const std::string& marked, const std::string& kept, LinkKind kind,
                                const LinkOptions& options) {
  AnchoredEntry marked_entry, kept_entry;
  if (std::error_code error = AnchoredEntry::Open(marked, marked_entry)) return error;
  if (std::error_code error = AnchoredEntry::Open(kept, kept_entry)) return error;
  return ReplaceEntryWithLink(marked_entry, kept_entry, kind, options);
}

}  // namespace orvalin
