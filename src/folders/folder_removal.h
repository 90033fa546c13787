// Removing a marked folder of the duplicate-folders list as one operation.
//
// At the moment of acting, every regular file in the marked folder must be a
// file the search compared and must have a byte-identical copy in a kept
// folder of its group (results/kept_copy_check.h: on disk, another physical
// file, the same bytes over the whole file); with names, the copy is the file
// at the same relative path, without them any file of the kept folder with the
// same size and key. Empty files need an empty file there. Anything else in
// the folder (a file the search did not see, a link, a special file) keeps the
// whole folder, and the reason names it.
//
// Delete: the folder is first renamed aside in its parent (so nothing new can
// be put into it by its path), checked there, then emptied and removed; when
// the check fails it is renamed back and nothing of it goes. Trash: the folder
// is checked in place and then moved into the trash as one entry.
//
// Kept folders are the unmarked, not removed copies of the group in list
// order, or the group's container for a contained folder. A container, a
// protected folder and a folder holding a protected one never go.
// Thread-safe for different folders; reads and changes the disk.
#pragma once

#include <string>
#include <vector>

#include "results/protected_folders.h"
#include "search/file_records.h"
#include "storage/folder_rows.h"

namespace orvalin {

enum class FolderRemovalKind { kTrash, kDelete };

struct FolderRemovalOutcome {
  std::string path;
  bool done = false;        // removed (or, in a dry run, would be)
  std::string kept_folder;  // the folder holding the copies, when one passed
  std::string reason;       // why not, naming the file at fault
};

struct FolderRemovalReport {
  std::vector<FolderRemovalOutcome> folders;
  bool AllDone() const;
};

// Checks and removes rows[index]. `files` are the searched files (with their
// sizes, write times and content keys) the groups were found from.
FolderRemovalOutcome RemoveMarkedFolder(const FolderGroupList& rows, std::size_t index,
                                        const SearchFileList& files, FolderRemovalKind kind,
                                        const ProtectedFolders& protected_folders, bool dry_run = false);

// Every marked row not yet removed, in list order; sets Removed on those that
// went and unmarks them.
FolderRemovalReport RemoveMarkedFolders(FolderGroupList& rows, const SearchFileList& files,
                                        FolderRemovalKind kind, const ProtectedFolders& protected_folders,
                                        bool dry_run = false);

}  // namespace orvalin
