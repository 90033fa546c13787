// Duplicate folders found from a finished search: groups of folders that hold
// the same files, and folders all of whose files have copies inside another.
//
// A file speaks for its folder only when the search proved its contents over
// the whole file: it holds a digest key covering every byte (no first-part
// limit below its size) and its equal files are those of its duplicate group
// (found by contents, alone or with every criterion required) or other names
// of the same physical file. A folder's identity is computed bottom-up: by
// default the sorted list of its entries (each file's name and proven
// contents, each subfolder's name and identity); with `ignore_names` the
// multiset of the proven contents of every file below it.
//
// A folder is proven only when it holds nothing the search did not prove: each
// folder is listed on disk, and a regular file that is no row (left out by a
// mask, a filter or an exclusion, or made after the scan), a symbolic link or
// another special entry, or a folder that cannot be listed, leaves it and every
// folder above it unproven. Files of length zero are the one exception: they
// have no bytes to compare, so the listing adds them as empty files even when
// the search skipped them; folders below that the search never entered count
// when they hold nothing but folders and such files.
//
// A group needs two physical folders (device and inode), none inside another,
// and at least one file with bytes. A group whose folders each lie in a
// different folder of other groups only repeats those and is not shown (the
// topmost copies are); two copies inside one folder are shown.
//
// Plain function of the lists; reads the disk; call from any one thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "search/file_records.h"
#include "storage/folder_rows.h"

namespace orvalin {

struct FolderSearchOptions {
  bool ignore_names = false;
  // Also "contained in": each container with the topmost folders whose files
  // it all holds copies of (at the same relative paths unless ignore_names).
  bool contained = false;
};

// Why a search made with `criteria` cannot prove folders, or "" when it can.
std::string FolderProofProblem(const SearchCriteria& criteria);

// The groups, copies first (ordered by their first folder's path), then the
// containers with their contained folders; every row numbered and unmarked.
// Empty when FolderProofProblem is not "". `should_stop` is asked now and
// then; a stop returns what was found so far.
FolderGroupList FindDuplicateFolders(const SearchCriteria& criteria, const SearchFileList& files,
                                     const DuplicateFileList& duplicates, const FolderSearchOptions& options,
                                     const std::function<bool()>& should_stop = {});

}  // namespace orvalin
