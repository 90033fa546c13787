/*
 * Matches paths against a set of named folders, first by canonical spelling prefix and then by the
 * device and inode of the folder or one of its ancestors, storing each folder's answer in answers_
 * so later lookups of it cost nothing.
 */
#include "search/folder_set.h"

#include <sys/stat.h>

#include "search/canonical_path.h"

namespace orvalin {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

FolderSet::FolderSet(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // Empty names are skipped; a missing folder keeps its spelling but gets no identity, so it can
    // match by spelling alone.
    if (folder.empty()) continue;
    const std::string canonical = CanonicalFolder(folder);
    spellings_.push_back(WithSlash(canonical));
    struct stat st {};
    if (::stat(canonical.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      identities_.push_back({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  }
}

bool FolderSet::IsMember(const Identity& id) const {
  for (const Identity& member : identities_) {
    if (member == id) return true;
  }
  return false;
}

bool FolderSet::Contains(std::string_view path) const {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos || empty()) return false;
  // Keeps the folder part with its slash, so "/a/b/f.txt" is looked up as "/a/b/"; a path without
  // "/" is never inside.
  return ContainsFolder(path.substr(0, slash + 1));
}

bool FolderSet::ContainsFolder(std::string_view folder_view) const {
  if (empty() || folder_view.empty()) return false;
  const std::string folder = WithSlash(std::string(folder_view));
  if (const auto known = answers_.find(folder); known != answers_.end()) return known->second;
  bool inside = false;
  for (const std::string& spelling : spellings_) {
    // Both sides end in "/", so member "/a/b/" does not take "/a/bc/".
    if (folder.starts_with(spelling)) inside = true;
  }
  if (!inside && !identities_.empty()) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 &&
        IsMember({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)})) {
      inside = true;
    } else if (folder != "/") {
      // Searching back from size minus 2 skips the trailing slash: "/a/b/c/" yields parent
      // "/a/b/". Each ancestor's answer is stored on the way up, and "/" ends the climb.
      const auto parent_end = folder.rfind('/', folder.size() - 2);
      if (parent_end != std::string::npos) inside = ContainsFolder(folder.substr(0, parent_end + 1));
    }
  }
  // False answers are stored as well, so each folder costs at most one status call for the set's
  // lifetime.
  answers_.emplace(folder, inside);
  return inside;
}

std::vector<std::string> ResolveNamedFolders(const std::vector<std::string>& folders,
                                             std::vector<std::string>& missing) {
  std::vector<std::string> resolved;
  for (const std::string& folder : folders) {
    const std::string canonical = CanonicalFolder(folder);
    struct stat st {};
    // An empty name, one whose canonical path cannot be read, or one that is not a folder goes to
    // missing as given; the rest keep their order.
    if (folder.empty() || ::stat(canonical.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      missing.push_back(folder);
      continue;
    }
    resolved.push_back(canonical);
  }
  return resolved;
}

}  // namespace orvalin
