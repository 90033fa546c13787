// What an operation that removes or replaces files must check for each file,
// taken from the duplicates list when the operation starts: for every file of
// a duplicate group, the rows that may serve as its kept copy and whether the
// bytes are to be compared; and the protected folders, whose files are never
// touched. The worker applies it file by file at the moment of removal
// (kept_copy_check.h). A plain value, built on the UI thread and handed to the
// worker.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "results/kept_copy_check.h"
#include "results/protected_folders.h"
#include "search/file_records.h"

namespace orvalin {

struct RemovalSettings {
  // "Verify contents before removing": compare whole files when the group was
  // found by contents. The existence and physical-file checks always run.
  bool verify_contents = true;
  ProtectedFolders protected_folders;
};

class RemovalPlan {
 public:
  RemovalPlan() = default;
  // Checks for the paths of `going` (the files the operation takes) that are
  // rows of `duplicates`. A group was found by contents when the going row
  // carries a digest content key.
  RemovalPlan(const DuplicateFileList& duplicates, const std::vector<std::string>& going,
              const RemovalSettings& settings);

  bool IsProtected(const std::string& path) const { return IsProtectedPath(path, protected_folders_); }
  // The check for `path`; null when it is no row of a duplicate group.
  const RemovalCheck* CheckFor(const std::string& path) const;

  struct Decision {
    bool allowed = false;
    std::string reason;     // why not, when not allowed
    std::string kept_path;  // the copy that stays, when one was needed and found
  };
  // Whether `path` may go now. A protected file never may; a file of a
  // duplicate group only with a kept copy; a file of no group only when the
  // operation does not need a kept copy (a link does, a delete of a file that
  // has no duplicates does not).
  Decision Decide(const std::string& path, bool needs_kept_copy,
                  const std::function<bool(const std::string&)>& being_removed) const;

 private:
  ProtectedFolders protected_folders_;
  std::unordered_map<std::string, RemovalCheck> checks_;
};

// The reason given for a protected file.
inline constexpr std::string_view kProtectedReason = "in a protected folder";

}  // namespace orvalin
