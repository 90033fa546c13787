// What an operation that removes or replaces files must check for each file,
// taken from the duplicates list when the operation starts: for every file of
// a duplicate group, the rows that may serve as its kept copy and whether the
// bytes are to be compared; and the protected folders, whose files are never
// touched. The worker applies it file by file at the moment of removal
// (kept_copy_check.h). A plain value, built on the UI thread and handed to the
// worker, and used there by one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "results/kept_copy_check.h"
#include "results/protected_folders.h"
#include "search/file_records.h"
#include "search/folder_set.h"

namespace orvalin {

struct RemovalSettings {
  // "Verify contents before removing": compare whole files when the group was
  // found by contents. Without it the existence, physical-file and record
  // checks (size, modification time, device and inode) still run.
  bool verify_contents = true;
  ProtectedFolders protected_folders;
  // Groups found by name, size or tags (no whole-file proof) may lose files
  // to a delete or the trash; never to a link.
  bool allow_unproven = false;
  // How many first bytes the search compared: 0 the whole file, -1 not known
  // (then a group of larger files may have been found by a first part).
  std::int64_t compared_bytes = -1;
};

class RemovalPlan {
 public:
  RemovalPlan() = default;
  // Checks for the paths of `going` (the files the operation takes) that are
  // rows of `duplicates`. A group was found by contents when the going row
  // carries a digest content key.
  RemovalPlan(const DuplicateFileList& duplicates, const std::vector<std::string>& going,
              const RemovalSettings& settings);

  bool IsProtected(const std::string& path) const { return protected_set_.Contains(path); }
  // Whether `path` is a row of a group with no whole-file proof.
  bool IsUnproven(const std::string& path) const { return unproven_.contains(path); }
  // The check for `path`; null when it is no row of a duplicate group.
  const RemovalCheck* CheckFor(const std::string& path) const;

  struct Decision {
    bool allowed = false;
    bool is_protected = false;
    KeptCopyProblem problem = KeptCopyProblem::kNone;
    std::string reason;     // why not, when not allowed
    std::string kept_path;  // the copy that stays, when one was needed and found
  };
  // Whether the marked entry (open as `marked_file`, seen as `identity`) may
  // go now. A protected file never may; a file of a duplicate group only with
  // a kept copy, and by a link only when the group is proven identical; a
  // file of no group only when the operation does not need a kept copy (a
  // link does, a delete of a file that has no duplicates does not). The kept
  // copy that passed is handed back open in `held`.
  Decision Decide(const AnchoredEntry& marked, int marked_file, const FileIdentity& identity, bool is_link,
                  const std::function<bool(const std::string&)>& being_removed, HeldKeptCopy* held) const;
  // The same by path.
  Decision Decide(const std::string& path, bool needs_kept_copy,
                  const std::function<bool(const std::string&)>& being_removed) const;

 private:
  FolderSet protected_set_;
  bool allow_unproven_ = false;
  std::unordered_map<std::string, RemovalCheck> checks_;
  // Paths of rows in groups with no whole-file proof.
  std::unordered_set<std::string> unproven_;
};

// The reason given for a protected file.
inline constexpr std::string_view kProtectedReason = "in a protected folder";

}  // namespace orvalin
