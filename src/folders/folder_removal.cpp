/*
 * Checks a marked folder of a duplicate-folders group against a kept folder of the same group,
 * then removes it to the trash or by deletion. CopyFinder indexes the searched files once for each
 * marked and kept pair, then walks the folder on disk in name order, collecting the relative paths
 * of its files and subfolders and stopping at the first entry with no verified copy in the kept
 * folder. RemoveMarkedFolder takes the first kept folder that passes. For deletion it renames the
 * folder aside, checks it again there and empties it with RemoveChecked, renaming it back on
 * failure. RemoveMarkedFolders runs this over every marked row in list order and updates the rows'
 * flags.
 */
#include "folders/folder_removal.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "folders/disk_entries.h"
#include "folders/folder_marking.h"
#include "platform/file_ops.h"
#include "platform/trash.h"
#include "results/kept_copy_check.h"
#include "search/duplicate_grouping.h"
#include "search/file_records.h"
#include "text/display_name.h"

namespace orvalin {
namespace {

// Avoids a doubled slash at the root: Join("/", "a") gives "/a", while Join("/x", "a") gives
// "/x/a".
std::string Join(const std::string& folder, const std::string& relative) {
  return folder == "/" ? "/" + relative : folder + "/" + relative;
}

// What a check of one marked folder against one kept folder found.
struct FolderCheck {
  std::string reason;                // "" when every entry has its copy
  std::vector<std::string> files;    // relative paths, to remove
  std::vector<std::string> folders;  // relative paths, parents before children
};

// Built fresh for each check, so its indexes reflect `files` at that moment. Check may walk a
// different place than `marked`, such as the aside name, while every lookup and every reason still
// uses the marked folder's own paths.
class CopyFinder {
 public:
  CopyFinder(const SearchFileList& files, const std::string& marked, const std::string& kept,
             bool match_names)
      : files_(files), marked_(marked), kept_(kept), match_names_(match_names) {
    // Files are keyed by full path. Only kept files with a comparable content key enter
    // by_contents_, under "size:key", so a 4096-byte file with key K lands in the bucket "4096:K"
    // with every other kept file of that size and key.
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string_view path = files[i].Data.FullPath.view();
      const std::string text(path);
      if (LiesInFolder(text, marked)) {
        marked_rows_.emplace(text, i);
      } else if (LiesInFolder(text, kept)) {
        kept_rows_.emplace(text, i);
        const TSearchFilesData& file = files[i].Data;
        if (IsComparableContentKey(file.ContentKey))
          by_contents_[ContentsKey(file.Size, file.ContentKey)].push_back(i);
      }
    }
  }

  // Checks the folder now at `now` (the marked folder, or its name aside).
  FolderCheck Check(const std::string& now, const ProtectedFolders& protected_folders) {
    FolderCheck check;
    // An empty prefix stands for the folder itself.
    Walk(now, "", protected_folders, check);
    return check;
  }

 private:
  // The size is part of the key, so equal keys of files with different sizes never share a bucket.
  static std::string ContentsKey(std::int64_t size, std::string_view key) {
    return std::to_string(size) + ":" + std::string(key);
  }

  // Always returns false, so callers can write `return Fail(...)` and end the walk at the first
  // problem; only that first reason is kept.
  bool Fail(FolderCheck& check, const std::string& relative, std::string_view why) {
    check.reason = DisplayName(Join(marked_, relative)) + ": " + std::string(why);
    return false;
  }

  bool Walk(const std::string& now, const std::string& prefix, const ProtectedFolders& protected_folders,
            FolderCheck& check) {
    std::error_code error;
    std::vector<DiskEntry> entries = ListDiskEntries(prefix.empty() ? now : Join(now, prefix), error);
    // A listing error anywhere in the tree fails the whole check.
    if (error) return Fail(check, prefix, "cannot be listed: " + error.message());
    // Sorting by name makes the walk, and therefore the entry named in a reason, independent of
    // the order the listing returns.
    std::sort(entries.begin(), entries.end(),
              [](const DiskEntry& a, const DiskEntry& b) { return a.name < b.name; });
    for (const DiskEntry& entry : entries) {
      const std::string relative = prefix.empty() ? entry.name : prefix + "/" + entry.name;
      // Protection is tested on each entry's marked path, at every depth, before its kind is
      // looked at.
      if (IsProtectedPath(Join(marked_, relative), protected_folders))
        return Fail(check, relative, "in a protected folder");
      if (entry.kind == DiskEntryKind::kFolder) {
        // A folder is recorded before its children, which gives the parents-before-children order
        // that RemoveChecked walks in reverse.
        check.folders.push_back(relative);
        if (!Walk(now, relative, protected_folders, check)) return false;
      } else if (entry.kind == DiskEntryKind::kFile) {
        // The file is read where it is now, but it is looked up by its marked path.
        if (!HasCopy(Join(now, relative), relative, check)) return false;
        check.files.push_back(relative);
      } else {
        // Links and special files fail the check.
        return Fail(check, relative, "not a regular file");
      }
    }
    return true;
  }

  // A file that is not among the searched rows passes only when it is empty on disk.
  // RegularFileSize gives any other value, including -1, for a missing or irregular file, and any
  // value other than 0 fails.
  bool HasCopy(const std::string& path_now, const std::string& relative, FolderCheck& check) {
    const auto row = marked_rows_.find(Join(marked_, relative));
    if (row == marked_rows_.end()) {
      if (RegularFileSize(path_now) != 0)
        return Fail(check, relative, "not among the files the search compared");
      if (!HasEmptyFile(relative))
        return Fail(check, relative, "no empty file beside it in " + DisplayName(kept_));
      return true;
    }
    const TSearchFilesData& file = files_[row->second].Data;
    // A searched file whose content key cannot be compared has nothing to match against, so it
    // fails.
    if (!IsComparableContentKey(file.ContentKey))
      return Fail(check, relative, "its contents were not compared");
    RemovalCheck removal;
    removal.compare_contents = true;
    // With names, the only candidate is the kept file at the same relative path. When that file is
    // not among the searched kept rows, the marked file's own size is passed with a write time of
    // 0.
    if (match_names_) {
      const std::string copy = Join(kept_, relative);
      const auto kept_row = kept_rows_.find(copy);
      const TSearchFilesData& seen = kept_row == kept_rows_.end() ? file : files_[kept_row->second].Data;
      removal.candidates.push_back({copy, seen.Size, kept_row == kept_rows_.end() ? 0 : seen.WriteTime});
    } else {
      // Without names, every kept file in the same size and key bucket is a candidate. An empty
      // bucket passes no candidates, and VerifyKeptCopy decides what that means.
      const auto same = by_contents_.find(ContentsKey(file.Size, file.ContentKey));
      if (same != by_contents_.end()) {
        for (std::size_t i : same->second) {
          const TSearchFilesData& seen = files_[i].Data;
          removal.candidates.push_back({seen.FullPath.str(), seen.Size, seen.WriteTime});
        }
      }
    }
    // compare_contents asks for a check of the bytes on disk, not only of the recorded size and
    // key.
    const KeptCopyVerdict verdict = VerifyKeptCopy(path_now, removal, nullptr);
    if (verdict.problem != KeptCopyProblem::kNone) {
      return Fail(
          check, relative,
          std::string(KeptCopyProblemText(verdict.problem)) + " (no copy in " + DisplayName(kept_) + ")");
    }
    return true;
  }

  bool HasEmptyFile(const std::string& relative) {
    // With names, the kept file at the same relative path must be a regular empty file.
    if (match_names_) return RegularFileSize(Join(kept_, relative)) == 0;
    // Without names, any empty file anywhere under the kept folder is enough. The search runs
    // once, and its result is cached for the rest of this finder's checks.
    if (!kept_has_empty_file_) kept_has_empty_file_ = FindEmptyFile(kept_, 0);
    return *kept_has_empty_file_;
  }

  static bool FindEmptyFile(const std::string& folder, int depth) {
    std::error_code error;
    // Searches at most 64 levels below the kept folder and treats anything deeper as having no
    // empty file.
    if (depth > 64) return false;
    for (const DiskEntry& entry : ListDiskEntries(folder, error)) {
      const std::string path = Join(folder, entry.name);
      if (entry.kind == DiskEntryKind::kFile && RegularFileSize(path) == 0) return true;
      if (entry.kind == DiskEntryKind::kFolder && FindEmptyFile(path, depth + 1)) return true;
    }
    return false;
  }

  const SearchFileList& files_;
  std::string marked_;
  std::string kept_;
  bool match_names_;
  std::unordered_map<std::string, std::size_t> marked_rows_;
  std::unordered_map<std::string, std::size_t> kept_rows_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_contents_;
  std::optional<bool> kept_has_empty_file_;
};

std::string ErrorText(const std::string& path, std::error_code error) {
  return DisplayName(path) + ": " + error.message();
}

// Removes the checked entries of the folder at `now`, files first, then the
// folders deepest first; a folder that is not empty by then stays.
std::string RemoveChecked(const std::string& now, const FolderCheck& check) {
  // Stops at the first failure and leaves whatever has not been removed yet.
  for (const std::string& relative : check.files) {
    if (::unlink(Join(now, relative).c_str()) != 0)
      return ErrorText(Join(now, relative), std::error_code(errno, std::generic_category()));
  }
  // Reversed, so children go before their parents. A folder that still holds something, such as an
  // entry added after the check, makes rmdir fail and ends the removal.
  for (auto it = check.folders.rbegin(); it != check.folders.rend(); ++it) {
    if (::rmdir(Join(now, *it).c_str()) != 0)
      return ErrorText(Join(now, *it), std::error_code(errno, std::generic_category()));
  }
  // Finally the checked folder itself, which is either the aside name or the path checked in
  // place.
  if (::rmdir(now.c_str()) != 0) return ErrorText(now, std::error_code(errno, std::generic_category()));
  return "";
}

// A free name beside `folder` to hold it while it is checked.
std::string AsideName(const std::string& folder) {
  // For "/a/b" the parent is "/a" and the name is "b". For "/x" the slash sits at index 0, so the
  // parent is "/". The first attempt has no numeric suffix, and later attempts add "-1", "-2" and
  // so on.
  const std::size_t slash = folder.rfind('/');
  const std::string parent = folder.substr(0, slash == 0 ? 1 : slash);
  const std::string name = folder.substr(slash + 1);
  for (int attempt = 0;; ++attempt) {
    std::string aside =
        Join(parent, "." + name + ".orvalin-removing" + (attempt ? "-" + std::to_string(attempt) : ""));
    // A name counts as free only when it is not a regular file, not a folder, and access finds
    // nothing there, which also rules out links and special files.
    if (RegularFileSize(aside) == -1) {
      FolderIdentity ignored;
      if (!RealFolderIdentity(aside, ignored) && ::access(aside.c_str(), F_OK) != 0) return aside;
    }
  }
}

}  // namespace

bool FolderRemovalReport::AllDone() const {
  // An empty report counts as all done.
  return std::all_of(folders.begin(), folders.end(), [](const FolderRemovalOutcome& f) { return f.done; });
}

FolderRemovalOutcome RemoveMarkedFolder(const FolderGroupList& rows, std::size_t index,
                                        const SearchFileList& files, FolderRemovalKind kind,
                                        const ProtectedFolders& protected_folders, bool dry_run) {
  // at() throws when index is out of range.
  const FolderGroupRow& row = rows.at(index);
  FolderRemovalOutcome outcome;
  outcome.path = row.Path;
  // The refusals run in this order: container, protection, then a path that is no longer a folder.
  // Each one returns with done still false.
  if (row.Relation == FolderRelation::kContainer) {
    outcome.reason = "a container is always kept";
    return outcome;
  }
  if (FolderTouchesProtected(row.Path, protected_folders)) {
    outcome.reason = "in or holding a protected folder";
    return outcome;
  }
  FolderIdentity marked_identity;
  // Taken once, so that a kept path reaching the same folder by another route can be told apart
  // from a real copy.
  if (!RealFolderIdentity(row.Path, marked_identity)) {
    outcome.reason = "no longer a folder";
    return outcome;
  }
  std::vector<std::string> kept;
  for (const FolderGroupRow& other : rows) {
    if (other.GroupNumber != row.GroupNumber || &other == &row || other.Removed) continue;
    // For a contained folder, only its group's container counts as kept, marked or not. For any
    // other folder, the unmarked rows of its group count. Removed rows and the row itself never
    // count.
    const bool keeps = row.Relation == FolderRelation::kContained
                           ? other.Relation == FolderRelation::kContainer
                           : !other.Marked;
    if (keeps) kept.push_back(other.Path);
  }
  const bool match_names = !row.IgnoreNames;
  std::string first_reason = "no kept folder left in its group";
  std::string chosen;
  // The first candidate that passes wins. When none pass, the reason reported belongs to the first
  // candidate in list order: if A is gone and B lacks a file, A's reason is shown.
  for (const std::string& candidate : kept) {
    std::string reason;
    FolderIdentity kept_identity;
    if (!RealFolderIdentity(candidate, kept_identity)) {
      reason = "the kept folder " + DisplayName(candidate) + " is gone";
    } else if (kept_identity == marked_identity) {
      reason = "same folder as the kept copy " + DisplayName(candidate);
    } else if (LiesInFolder(candidate, row.Path) || LiesInFolder(row.Path, candidate)) {
      reason = "lies in or holds its kept copy " + DisplayName(candidate);
    } else {
      // This in-place check is the only check for trash and for dry runs.
      reason = CopyFinder(files, row.Path, candidate, match_names).Check(row.Path, protected_folders).reason;
    }
    if (reason.empty()) {
      chosen = candidate;
      break;
    }
    if (&candidate == &kept.front()) first_reason = reason;
  }
  if (chosen.empty()) {
    outcome.reason = first_reason;
    return outcome;
  }
  outcome.kept_folder = chosen;
  // A dry run stops here, reporting done with the disk untouched.
  if (dry_run) {
    outcome.done = true;
    return outcome;
  }
  if (kind == FolderRemovalKind::kTrash) {
    // Moves the whole folder as one entry; nothing is checked again between the check above and
    // the move.
    Trash trash = Trash::ForCurrentUser();
    if (const std::error_code error = trash.MoveFolderToTrash(row.Path)) {
      outcome.reason = ErrorText(row.Path, error);
      return outcome;
    }
    outcome.done = true;
    return outcome;
  }
  // Checked again aside, where nothing new reaches it by its path.
  const std::string aside = AsideName(row.Path);
  // Fails rather than overwrite an existing entry at the aside name.
  if (const std::error_code error = RenameNoReplace(row.Path, aside)) {
    outcome.reason = ErrorText(row.Path, error);
    return outcome;
  }
  // Only the chosen folder is checked again. marked_ stays row.Path, so lookups and reasons use
  // the original names while entries are read under the aside name.
  const FolderCheck check = CopyFinder(files, row.Path, chosen, match_names).Check(aside, protected_folders);
  std::string failure = check.reason.empty() ? RemoveChecked(aside, check) : check.reason;
  if (failure.empty()) {
    outcome.done = true;
    return outcome;
  }
  // Tried after any failure, including one where some files are already gone. If the rename back
  // fails, the reason says where the rest is waiting.
  if (const std::error_code error = RenameNoReplace(aside, row.Path))
    failure += "; what is left waits in " + DisplayName(aside) + " (" + error.message() + ")";
  outcome.reason = failure;
  return outcome;
}

FolderRemovalReport RemoveMarkedFolders(FolderGroupList& rows, const SearchFileList& files,
                                        FolderRemovalKind kind, const ProtectedFolders& protected_folders,
                                        bool dry_run) {
  FolderRemovalReport report;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].Marked || rows[i].Removed) continue;
    // A copy inside a folder this operation already removed went with it.
    const auto holder = std::find_if(rows.begin(), rows.end(), [&](const FolderGroupRow& other) {
      return other.Removed && &other != &rows[i] && LiesInFolder(rows[i].Path, other.Path);
    });
    // A dry run changes no flags, so it skips this shortcut, and later rows are checked as if
    // earlier ones stayed.
    if (holder != rows.end() && !dry_run) {
      rows[i].Removed = true;
      rows[i].Marked = false;
      // Recorded as done, with an empty kept folder and a reason naming the folder that held it.
      report.folders.push_back({rows[i].Path, true, "", "went with " + DisplayName(holder->Path)});
      continue;
    }
    FolderRemovalOutcome outcome = RemoveMarkedFolder(rows, i, files, kind, protected_folders, dry_run);
    // Flags change only on a real removal, so in a dry run the list stays exactly as it was.
    if (outcome.done && !dry_run) {
      rows[i].Removed = true;
      rows[i].Marked = false;
    }
    report.folders.push_back(std::move(outcome));
  }
  return report;
}

}  // namespace orvalin
