/*
 * Moves files and folders into a trash that keeps each item in files/, beside a .trashinfo entry
 * in info/ holding its original path and deletion time. MoveEntryToTrash uses the home trash when
 * the file is on its volume. Otherwise it uses a per-user trash at the top of the file's mount.
 * MoveEntryToTrashIn checks that the entry is still the expected file and reserves a name by
 * creating the info entry exclusively. It then renames without replacing. Restore reverses that
 * rename. TrashFolders lists the home trash and every mount's trash for counting and emptying. All
 * of it reads settings_, which ForCurrentUser fills once.
 */
#include "platform/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_ops.h"

namespace orvalin {

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// A trash folder must be a real folder: a link planted there could send the
// user's files anywhere.
bool IsRealFolder(const std::string& path, struct stat* out = nullptr) {
  struct stat st {};
  // lstat, so a link to a folder is rejected; `out` is filled only on success.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (out) *out = st;
  return true;
}

std::error_code EnsureRealFolder(const std::string& path) {
  // An existing entry is accepted here, then rejected as not_a_directory unless it is a real
  // folder; mode 0700 applies only when created.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
  return IsRealFolder(path) ? std::error_code{} : std::make_error_code(std::errc::not_a_directory);
}

std::error_code EnsureTrashLayout(const std::string& trash_dir) {
  std::error_code error;
  fs::create_directories(trash_dir, error);
  if (error) return error;
  // "" re-checks trash_dir itself, since create_directories also accepts an existing link to a
  // folder.
  for (const char* sub : {"", "/files", "/info"}) {
    if (auto e = EnsureRealFolder(trash_dir + sub)) return e;
  }
  return {};
}

bool DeviceOf(const std::string& path, dev_t& device) {
  struct stat st {};
  // stat follows links, unlike IsRealFolder.
  if (::stat(path.c_str(), &st) != 0) return false;
  device = st.st_dev;
  return true;
}

// The highest folder above `folder` on the same device: the volume's top.
std::string TopDirOf(const fs::path& folder, dev_t device) {
  fs::path top = folder;
  // Climbs until the root, whose parent is itself, or until a parent cannot be stat'ed or lies on
  // another device. Example: /mnt/usb/docs on a device mounted at /mnt/usb stops at /mnt/usb.
  while (top.has_parent_path() && top.parent_path() != top) {
    dev_t parent_device{};
    if (!DeviceOf(top.parent_path().string(), parent_device) || parent_device != device) break;
    top = top.parent_path();
  }
  return top.string();
}

// Candidate names in the trash: "name", then "name.2.ext", "name.3.ext", ...
std::string TrashName(const std::string& name, int attempt) {
  if (attempt == 1) return name;
  auto dot = name.rfind('.');
  // "report.pdf" gives "report.2.pdf" on attempt 2. A name with no dot or only a leading dot gets
  // the number at its end: ".bashrc" gives ".bashrc.2".
  if (dot == std::string::npos || dot == 0) return name + "." + std::to_string(attempt);
  return name.substr(0, dot) + "." + std::to_string(attempt) + name.substr(dot);
}

// The name a file gets in the trash: its own, or for a name too long to take
// ".trashinfo" and a number, a shortened one made unique by a digest of the
// whole name (the info entry keeps the full path).
std::string TrashBaseName(const std::string& name) {
  constexpr std::size_t kLongest = 200;
  // Names of up to 200 bytes are kept whole.
  if (name.size() <= kLongest) return name;
  std::uint64_t digest = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) digest = (digest ^ c) * 1099511628211ull;
  static const char kHex[] = "0123456789abcdef";
  std::string suffix = "~";
  // Sixteen hex digits, highest first; with the "~" the suffix is 17 bytes, so the result is
  // exactly 200 bytes.
  for (int shift = 60; shift >= 0; shift -= 4) suffix += kHex[(digest >> shift) & 15];
  return name.substr(0, kLongest - suffix.size()) + suffix;
}

std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash followed by three octal digits becomes the byte they give; anything else is
    // copied as is.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<std::string> ReadMountPoints() {
  std::vector<std::string> mounts;
  std::ifstream in("/proc/self/mounts");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mount_point;
    // The second field of each line is the mount point; lines with fewer fields are skipped, and
    // an unreadable file gives no mounts.
    if (fields >> device >> mount_point) mounts.push_back(UnescapeMountField(mount_point));
  }
  return mounts;
}

}  // namespace

std::string EscapeTrashPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // Every byte but ASCII letters, digits, "-_.~" and "/" becomes %XX in uppercase hex, so "a b"
    // becomes "a%20b" and each byte of a multibyte character is escaped separately.
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string TrashInfoText(const std::string& path_value, DateTime deleted_at) {
  CivilDateTime t = DecodeDateTime(deleted_at);
  char date[32];
  // Seconds precision with no zone, as "%04d-%02d-%02dT%02d:%02d:%02d".
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return "[Trash Info]\nPath=" + path_value + "\nDeletionDate=" + date + "\n";
}

Trash::Trash(TrashSettings settings) : settings_(std::move(settings)) {}

Trash Trash::ForCurrentUser() {
  TrashSettings settings;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // XDG_DATA_HOME counts only when absolute. With neither variable usable, home_trash stays empty
  // and every file goes to a volume trash.
  if (data_home && *data_home == '/') {
    settings.home_trash = std::string(data_home) + "/Trash";
  } else if (home && *home) {
    settings.home_trash = std::string(home) + "/.local/share/Trash";
  }
  settings.uid = static_cast<unsigned>(::getuid());
  // Mounts are read once; mounts made later are unknown to this Trash.
  settings.mounts = ReadMountPoints();
  return Trash(std::move(settings));
}

std::string Trash::MountTopOf(const std::string& folder, dev_t device) const {
  // The longest mount point above the folder: a bind mount or another
  // mount of the same device is a volume of its own (a rename across it
  // fails), so the device alone cannot tell.
  std::string best;
  for (const std::string& mount : settings_.mounts) {
    // A mount is above the folder when it is "/", the folder itself, or a prefix ending at a '/',
    // so "/mnt/a" is not above "/mnt/ab".
    const bool above = mount == "/" || folder == mount ||
                       (folder.size() > mount.size() && folder.compare(0, mount.size(), mount) == 0 &&
                        folder[mount.size()] == '/');
    if (above && mount.size() > best.size()) best = mount;
  }
  // With no mount list, the device alone decides through TopDirOf.
  return best.empty() ? TopDirOf(folder, device) : best;
}

std::error_code Trash::MoveToTrash(const std::string& path, DateTime deleted_at) {
  return MovePathToTrash(path, false, deleted_at);
}

std::error_code Trash::MoveFolderToTrash(const std::string& path, DateTime deleted_at) {
  return MovePathToTrash(path, true, deleted_at);
}

std::error_code Trash::MovePathToTrash(const std::string& path, bool folder_wanted, DateTime deleted_at) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return error;
  // Only the parent is made canonical. The last name stays unresolved, so a link there is itself
  // checked below and is never replaced by its target.
  fs::path folder = fs::canonical(absolute.parent_path(), error);
  if (error) return error;
  AnchoredEntry entry;
  if (auto open_error = AnchoredEntry::Open((folder / absolute.filename()).string(), entry))
    return open_error;
  FileIdentity identity;
  if (auto stat_error = entry.StatAny(identity)) return stat_error;
  // Never a link or a special file; a folder only when one was asked for.
  if (folder_wanted ? !S_ISDIR(identity.mode) : !S_ISREG(identity.mode))
    return std::make_error_code(folder_wanted ? std::errc::not_a_directory
                                              : std::errc::no_such_file_or_directory);
  // The identity found here is the expected one, so a swap of the entry before the move is
  // refused.
  return MoveEntryToTrash(entry, identity, nullptr, deleted_at);
}

std::error_code Trash::MoveEntryToTrash(const AnchoredEntry& entry, const FileIdentity& expected,
                                        TrashedItem* item, DateTime deleted_at,
                                        const BeforeTrashMove& before_move) {
  const std::string& file = entry.path();
  const auto slash = file.rfind('/');
  // slash 0 means the file lies directly in "/".
  const std::string folder = slash == 0 ? "/" : file.substr(0, slash);
  const auto file_device = static_cast<dev_t>(expected.device);
  const std::string topdir = MountTopOf(folder, file_device);
  dev_t home_device{};
  // The home trash is used only when it exists or can be made, lies on the file's device, and,
  // when mounts are known, has the same mount top. That keeps the rename on one volume. Its info
  // Path stays absolute, since topdir is "".
  if (!settings_.home_trash.empty() && !EnsureTrashLayout(settings_.home_trash) &&
      DeviceOf(settings_.home_trash, home_device) && home_device == file_device &&
      (settings_.mounts.empty() || MountTopOf(settings_.home_trash, home_device) == topdir)) {
    return MoveEntryToTrashIn(entry, expected, settings_.home_trash, "", deleted_at, item, before_move);
  }
  std::error_code error;
  const std::string trash_dir = VolumeTrash(topdir, error);
  if (error) return error;
  return MoveEntryToTrashIn(entry, expected, trash_dir, topdir, deleted_at, item, before_move);
}

std::error_code Trash::MoveToTrashIn(const std::string& path, const std::string& trash_dir,
                                     const std::string& topdir, DateTime deleted_at) {
  AnchoredEntry entry;
  if (auto error = AnchoredEntry::Open(path, entry)) return error;
  FileIdentity identity;
  // Any failure of Stat is reported as no_such_file_or_directory.
  if (entry.Stat(identity)) return std::make_error_code(std::errc::no_such_file_or_directory);
  return MoveEntryToTrashIn(entry, identity, trash_dir, topdir, deleted_at, nullptr);
}

std::error_code Trash::MoveEntryToTrashIn(const AnchoredEntry& entry, const FileIdentity& expected,
                                          const std::string& trash_dir, const std::string& topdir,
                                          DateTime deleted_at, TrashedItem* item,
                                          const BeforeTrashMove& before_move) {
  FileIdentity now;
  if (entry.StatAny(now)) return std::make_error_code(std::errc::no_such_file_or_directory);
  // The name now refers to another file than the caller saw, so nothing is moved.
  if (!now.SameFileAs(expected)) return std::make_error_code(std::errc::device_or_resource_busy);
  if (auto error = EnsureTrashLayout(trash_dir)) return error;
  UniqueFd files, infos;
  // The folders are opened without following links; info entries and the rename go through these
  // descriptors.
  if (auto error = OpenFolderNoFollow(trash_dir + "/files", files)) return error;
  if (auto error = OpenFolderNoFollow(trash_dir + "/info", infos)) return error;

  const std::string& path = entry.path();
  std::string path_value = path;
  // A volume trash stores Path relative to its top: /mnt/usb/docs/a.txt with topdir /mnt/usb gives
  // "docs/a.txt". A path outside the top stays absolute.
  if (!topdir.empty()) {
    const std::string prefix = topdir.back() == '/' ? topdir : topdir + "/";
    if (path.compare(0, prefix.size(), prefix) == 0) path_value = path.substr(prefix.size());
  }
  const std::string info = TrashInfoText(EscapeTrashPath(path_value), deleted_at);
  const std::string name = TrashBaseName(entry.name());

  // Each attempt tries the next name from TrashName; when all 100000 are taken the result is
  // file_exists.
  for (int attempt = 1; attempt <= 100000; ++attempt) {
    const std::string candidate = TrashName(name, attempt);
    const std::string info_name = candidate + ".trashinfo";
    // The info entry is claimed first, exclusively: it reserves the name.
    UniqueFd fd(
        ::openat(infos.get(), info_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return LastError();
    }
    // One write; a short write counts as failure.
    const bool written = ::write(fd.get(), info.data(), info.size()) == static_cast<ssize_t>(info.size());
    const std::error_code close_error = fd.Close();
    // The info entry is removed so no info is left without its file; io_error stands in when no
    // error was recorded.
    if (!written || close_error) {
      std::error_code error = written ? close_error : LastError();
      ::unlinkat(infos.get(), info_name.c_str(), 0);
      return error ? error : std::make_error_code(std::errc::io_error);
    }
    // Runs after the name is reserved and before the rename, with the place the entry will take.
    if (before_move) before_move({trash_dir, candidate});
    // Without replacing: a leftover file of that name in files/ gives file_exists. The info entry
    // is then dropped and the next candidate tried; any other error ends the move.
    std::error_code error = RenameAtNoReplace(entry.folder(), entry.name(), files.get(), candidate);
    if (!error) {
      if (item) *item = {trash_dir, candidate};
      return {};
    }
    ::unlinkat(infos.get(), info_name.c_str(), 0);
    if (error != std::errc::file_exists) return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

std::error_code Trash::Restore(const TrashedItem& item, const AnchoredEntry& place) {
  UniqueFd files, infos;
  if (auto error = OpenFolderNoFollow(item.trash_dir + "/files", files)) return error;
  // Without replacing, so a taken place fails and the item stays in the trash with its info.
  if (auto error = RenameAtNoReplace(files.get(), item.name, place.folder(), place.name())) return error;
  // The info entry is removed after a successful rename; failure to open info/ or to unlink is
  // ignored.
  if (!OpenFolderNoFollow(item.trash_dir + "/info", infos))
    ::unlinkat(infos.get(), (item.name + ".trashinfo").c_str(), 0);
  return {};
}

std::string Trash::VolumeTrash(const std::string& topdir, std::error_code& error) const {
  error.clear();
  const std::string uid = std::to_string(settings_.uid);
  // Topdir "/" becomes "", so paths read "/.Trash-<uid>" and not "//.Trash-<uid>".
  const std::string top = topdir == "/" ? "" : topdir;
  struct stat shared {};
  // The shared .Trash counts only as a real folder with the sticky bit set; the user's folder
  // inside it is created if missing.
  if (IsRealFolder(top + "/.Trash", &shared) && (shared.st_mode & S_ISVTX)) {
    const std::string own = top + "/.Trash/" + uid;
    if (!EnsureRealFolder(own)) return own;
  }
  const std::string own = top + "/.Trash-" + uid;
  struct stat st {};
  // The fallback must be a real folder owned by this uid; otherwise permission_denied and an empty
  // path.
  if (!EnsureRealFolder(own) && IsRealFolder(own, &st) && st.st_uid == settings_.uid) return own;
  error = std::make_error_code(std::errc::permission_denied);
  return {};
}

std::error_code Trash::EmptyTrashFolder(const std::string& trash_dir) {
  std::vector<TrashEmptyFailure> failures;
  EmptyTrashFolder(trash_dir, failures);
  // Only the first of the failures is returned.
  return failures.empty() ? std::error_code{} : failures.front().error;
}

void Trash::EmptyTrashFolder(const std::string& trash_dir, std::vector<TrashEmptyFailure>& failures) {
  for (const char* sub : {"/files", "/info"}) {
    const std::string folder = trash_dir + sub;
    // A missing part, or one that is a link, is skipped.
    if (!IsRealFolder(folder)) continue;
    std::error_code error;
    // An error while listing stops that folder and is recorded against it; a failed removal is
    // recorded against its entry and listing goes on.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code remove_error;
      fs::remove_all(it->path(), remove_error);  // does not follow links
      if (remove_error) failures.push_back({it->path().string(), remove_error});
    }
    if (error) failures.push_back({folder, error});
  }
  ::unlink((trash_dir + "/directorysizes").c_str());
}

std::vector<std::string> Trash::TrashFolders() const {
  std::vector<std::string> folders;
  auto add = [&folders](const std::string& trash_dir) {
    if (IsRealFolder(trash_dir)) folders.push_back(trash_dir);
  };
  if (!settings_.home_trash.empty()) add(settings_.home_trash);
  const std::string uid = std::to_string(settings_.uid);
  for (const std::string& mount : settings_.mounts) {
    // Each mount is checked for both trash places VolumeTrash can choose, under the same
    // sticky-bit rule; only real folders are listed.
    const std::string top = mount == "/" ? "" : mount;
    add(top + "/.Trash-" + uid);
    struct stat shared {};
    if (IsRealFolder(top + "/.Trash", &shared) && (shared.st_mode & S_ISVTX)) add(top + "/.Trash/" + uid);
  }
  return folders;
}

std::vector<Trash::FolderCount> Trash::CountItemsPerFolder() const {
  std::vector<FolderCount> counts;
  const std::string uid = std::to_string(settings_.uid);
  auto place_of = [&](const std::string& trash_dir) -> std::string {
    // "" for the home trash, the mount point for a volume trash, and otherwise the trash folder
    // itself.
    if (trash_dir == settings_.home_trash) return {};
    for (const std::string& mount : settings_.mounts) {
      const std::string top = mount == "/" ? "" : mount;
      if (trash_dir == top + "/.Trash-" + uid || trash_dir == top + "/.Trash/" + uid) return mount;
    }
    return trash_dir;
  };
  for (const std::string& trash_dir : TrashFolders()) {
    std::size_t items = 0;
    std::error_code error;
    // A missing or unlistable files/ counts as 0, and folders with no items are left out.
    for (fs::directory_iterator it(trash_dir + "/files", error), end; !error && it != end;
         it.increment(error))
      ++items;
    if (items > 0) counts.push_back({trash_dir, place_of(trash_dir), items});
  }
  return counts;
}

// The sum of items in files/ over every trash folder; listing errors only shorten the count.
std::size_t Trash::CountItems() const {
  std::size_t items = 0;
  for (const std::string& trash_dir : TrashFolders()) {
    std::error_code error;
    for (fs::directory_iterator it(trash_dir + "/files", error), end; !error && it != end;
         it.increment(error))
      ++items;
  }
  return items;
}

std::vector<TrashEmptyFailure> Trash::EmptyAllReporting() const {
  std::vector<TrashEmptyFailure> failures;
  // Every folder is emptied even after failures in others, and all failures are gathered.
  for (const std::string& trash_dir : TrashFolders()) EmptyTrashFolder(trash_dir, failures);
  return failures;
}

std::error_code Trash::EmptyAll() const {
  // Only the first of the failures is returned.
  const std::vector<TrashEmptyFailure> failures = EmptyAllReporting();
  return failures.empty() ? std::error_code{} : failures.front().error;
}

}  // namespace orvalin
