/*
 * Lists a folder's raw entry names, each with a folder flag, and joins paths. It also picks a
 * browser's start folder by climbing from a remembered path to the nearest folder that still
 * exists.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_ops.h"

namespace orvalin {

std::vector<FolderEntry> ListFolder(const std::string& folder, std::error_code& error) {
  error.clear();
  std::vector<FolderEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    error = std::error_code(errno, std::generic_category());
    return entries;
  }
  const int dir_fd = ::dirfd(dir);
  while (true) {
    // readdir returns null both at the end and on error, and only a set errno tells them apart, so
    // errno is cleared before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      // A listing cut short by an error yields no entries, never a partial list.
      if (errno != 0) {
        error = std::error_code(errno, std::generic_category());
        entries.clear();
      }
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    FolderEntry item{entry->d_name, entry->d_type == DT_DIR};
    // Links and file systems that leave the type out: ask, following links.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info;
      // Flag 0 follows the link, so a link to a folder counts as a folder; a failed stat counts as
      // not a folder.
      item.is_folder = ::fstatat(dir_fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back(std::move(item));
  }
  ::closedir(dir);
  return entries;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string BrowseStartFolder(const std::string& last, const std::string& home) {
  if (last.empty() || last.front() != '/') return home;
  std::string folder = last;
  while (true) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") return home;
    if (IsDirectory(folder)) return folder;
    // Cuts after the last slash, e.g. "/home/u/gone" becomes "/home/u/", which the next pass trims
    // to "/home/u"; "/gone" ends at "/" and so returns `home`.
    folder.erase(folder.rfind('/') + 1);
  }
}

}  // namespace orvalin
