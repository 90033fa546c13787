// The freedesktop.org Trash: moving files into it, and emptying it.
//
// A file on the volume of the home trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash) goes there; a file on another volume goes to that
// volume's "$topdir/.Trash/$uid" (when "$topdir/.Trash" is a real, sticky
// folder) or else "$topdir/.Trash-$uid". Each trashed file gets a
// "files/<name>" entry and an "info/<name>.trashinfo" entry with its original
// path and deletion date, so the desktop's file manager can restore it.
// A file is never copied across volumes into the trash: when no trash on its
// own volume can be used, trashing it fails and the file stays.
//
// Not synchronised; use one Trash object per thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/anchored_entry.h"
#include "platform/date_time.h"

namespace orvalin {

struct TrashSettings {
  std::string home_trash;           // the home trash folder
  unsigned uid = 0;                 // the user's id, for the volume trash names
  std::vector<std::string> mounts;  // mount points searched by EmptyAll
};

// Where a trashed file went: "<trash_dir>/files/<name>" and
// "<trash_dir>/info/<name>.trashinfo".
struct TrashedItem {
  std::string trash_dir;
  std::string name;
};

// An entry emptying could not remove.
struct TrashEmptyFailure {
  std::string path;
  std::error_code error;
};

using BeforeTrashMove = std::function<void(const TrashedItem&)>;

class Trash {
 public:
  explicit Trash(TrashSettings settings);
  // The current user's trash: $XDG_DATA_HOME or $HOME, getuid(), /proc/self/mounts.
  static Trash ForCurrentUser();

  // Moves a regular file into the trash of its volume.
  std::error_code MoveToTrash(const std::string& path, DateTime deleted_at = NowLocal());
  // Moves the anchored entry (whose path is canonical) into the trash of its
  // mount, when it still is the file `expected`; says where in `item`.
  // `before_move` hears the item's name once it is reserved and before the
  // file moves (again for each name tried), so a journal can record it first.
  std::error_code MoveEntryToTrash(const AnchoredEntry& entry, const FileIdentity& expected,
                                   TrashedItem* item = nullptr, DateTime deleted_at = NowLocal(),
                                   const BeforeTrashMove& before_move = {});
  // Puts a trashed item back under the entry's name (never over a file that
  // took the name since) and removes its info entry.
  static std::error_code Restore(const TrashedItem& item, const AnchoredEntry& place);
  // Moves a real folder (no link) with everything in it into the trash of
  // its volume, as one entry.
  std::error_code MoveFolderToTrash(const std::string& path, DateTime deleted_at = NowLocal());
  // Moves a file into the trash folder `trash_dir` (holding files/ and info/),
  // recording its path relative to `topdir` when that is not empty.
  std::error_code MoveToTrashIn(const std::string& path, const std::string& trash_dir,
                                const std::string& topdir, DateTime deleted_at);

  // The trash folder to use on the volume whose top folder is `topdir`,
  // creating "$topdir/.Trash-$uid" when needed; empty with an error when
  // neither may be used.
  std::string VolumeTrash(const std::string& topdir, std::error_code& error) const;

  // Removes everything in the home trash and in the trash folders of every
  // mount point. Returns the first error met; the rest is still emptied.
  std::error_code EmptyAll() const;
  // The same, listing every entry that could not be removed.
  std::vector<TrashEmptyFailure> EmptyAllReporting() const;
  // The items EmptyAll would remove (entries of every trash's files/), for
  // the question asked first.
  std::size_t CountItems() const;
  // Each trash folder of the user that holds something, with where it is
  // (the home trash, or the mount point of a volume's trash) and its items.
  struct FolderCount {
    std::string trash_dir;
    std::string place;  // "" for the home trash, else the mount point
    std::size_t items = 0;
  };
  std::vector<FolderCount> CountItemsPerFolder() const;
  // Removes everything in one trash folder's files/ and info/ (and its
  // directorysizes cache).
  static std::error_code EmptyTrashFolder(const std::string& trash_dir);
  static void EmptyTrashFolder(const std::string& trash_dir, std::vector<TrashEmptyFailure>& failures);

  const std::string& home_trash() const { return settings_.home_trash; }
  const TrashSettings& settings() const { return settings_; }

 private:
  std::error_code MovePathToTrash(const std::string& path, bool folder_wanted, DateTime deleted_at);
  // The home trash and the volume trashes of this user that exist.
  std::vector<std::string> TrashFolders() const;
  // The top folder of the mount holding the canonical `folder`.
  std::string MountTopOf(const std::string& folder, dev_t device) const;
  std::error_code MoveEntryToTrashIn(const AnchoredEntry& entry, const FileIdentity& expected,
                                     const std::string& trash_dir, const std::string& topdir,
                                     DateTime deleted_at, TrashedItem* item,
                                     const BeforeTrashMove& before_move = {});

  TrashSettings settings_;
};

// The address that opens the trash in the desktop's file manager.
inline constexpr const char* kTrashUrl = "trash:///";

// The "Path=" value of a .trashinfo entry: bytes other than unreserved URI
// characters and "/" become %XX.
std::string EscapeTrashPath(const std::string& path);
// The contents of a .trashinfo entry.
std::string TrashInfoText(const std::string& path_value, DateTime deleted_at);

}  // namespace orvalin
