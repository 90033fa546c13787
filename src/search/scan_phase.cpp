/*
 * Decides which folders a scan may enter and walks each included root, turning every accepted file
 * into a row of the searched-files list. The path tests for system folders, trash, /run passages
 * and excluded folders are plain string checks on canonical spellings. RunScanPhase wires them
 * into the walker's callbacks. OnAcceptFolder refuses system, repeated, excluded and already-seen
 * physical folders. OnChangeFolder records whether the current folder is a passage, so that its
 * files are refused. OnFileFound appends the row and raises the counters. Roots are walked one at
 * a time, and the stop and pause control is checked between roots and inside the walk.
 */
#include "search/scan_phase.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "search/canonical_path.h"
#include "search/file_search.h"
#include "text/display_name.h"

namespace orvalin {
namespace {

// An empty path becomes "/", which every folder starts with; LiesInExcludedFolder returns early on
// an empty excluded folder for that reason.
std::string WithTrailingSlash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

// After the prefix the folder must end or go on with '/': "/run/media/usb" lies in "/run/media",
// while "/run/media2" does not.
bool StartsWithFolder(std::string_view folder_slash, std::string_view prefix) {
  return folder_slash.starts_with(prefix) &&
         (folder_slash.size() == prefix.size() || folder_slash[prefix.size()] == '/');
}

bool IsTrashComponent(std::string_view name) {
  // Only ".Trash-" followed by one or more digits matches, e.g. ".Trash-1000"; the bare 7-letter
  // ".Trash-" is refused here because the loop below would accept zero digits.
  if (!name.starts_with(".Trash-") || name.size() == 7) return false;
  for (char c : name.substr(7)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "/run/user/<uid>" with `rest` set to what follows it ("" or "/...").
bool IsRunUserFolder(std::string_view folder, std::string_view& rest) {
  if (!folder.starts_with("/run/user/")) return false;
  const std::string_view tail = folder.substr(10);
  // The tail is what follows the 10 letters of "/run/user/": "/run/user/1000/gvfs" gives tail
  // "1000/gvfs", slash 4 and rest "/gvfs".
  const std::size_t slash = tail.find('/');
  // With no slash, substr(0, npos) takes the whole tail; "/run/user/" alone leaves an empty tail,
  // which IsDigits rejects.
  if (!IsDigits(tail.substr(0, slash))) return false;
  rest = slash == std::string_view::npos ? std::string_view() : tail.substr(slash);
  return true;
}

bool IsOpenRunFolder(std::string_view folder) {
  if (StartsWithFolder(folder, "/run/media") || StartsWithFolder(folder, "/run/mount")) return true;
  std::string_view rest;
  // Below a user folder only gvfs is open, so "/run/user/1000/other" stays refused.
  return IsRunUserFolder(folder, rest) && StartsWithFolder(rest, "/gvfs");
}

}  // namespace

bool IsPassageFolder(std::string_view folder) {
  while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
  std::string_view rest;
  // Exact matches only: "/run/user/1000" is a passage, but "/run/user/1000/gvfs" is not.
  return folder == "/run" || folder == "/run/user" || (IsRunUserFolder(folder, rest) && rest.empty());
}

bool IsRefusedSystemFolder(std::string_view folder) {
  for (std::string_view root : {"/proc", "/sys", "/dev"}) {
    if (StartsWithFolder(folder, root)) return true;
  }
  // A folder under /run that is neither open nor a passage is refused, so the walk can pass /run,
  // /run/user and /run/user/<uid> on its way to gvfs without entering anything else there.
  if (StartsWithFolder(folder, "/run") && !IsOpenRunFolder(folder) && !IsPassageFolder(folder)) return true;
  // Any component ".Trash-<uid>", or ".local/share/Trash" anywhere.
  std::size_t start = 0;
  // The `<=` lets a trailing slash yield a final empty component; the break on npos ends the loop
  // after the last component.
  while (start <= folder.size()) {
    const std::size_t slash = folder.find('/', start);
    const std::string_view component =
        folder.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (IsTrashComponent(component)) return true;
    if (component == ".local") {
      // `rest` starts at this component, so ".local/share/Trash" and anything below it match
      // wherever they appear in the path.
      const std::string_view rest = folder.substr(start);
      if (StartsWithFolder(rest, ".local/share/Trash")) return true;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return false;
}

bool LiesInExcludedFolder(std::string_view folder, std::string_view excluded) {
  if (excluded.empty()) return false;
  // Both sides get a trailing slash: "/a/bc" does not lie in "/a/b", while "/a/b" and "/a/b/c" do.
  return WithTrailingSlash(folder).starts_with(WithTrailingSlash(excluded));
}

std::vector<std::string> FoldersLessExcluded(const std::vector<std::string>& included,
                                             const std::vector<std::string>& excluded) {
  std::vector<std::string> kept;
  for (const std::string& folder : included) {
    // A folder is dropped only when it lies in some excluded folder; an excluded folder inside a
    // kept included folder does not drop the included one.
    const bool dropped = std::any_of(excluded.begin(), excluded.end(), [&](const std::string& out) {
      return LiesInExcludedFolder(folder, out);
    });
    if (!dropped) kept.push_back(folder);
  }
  return kept;
}

void RunScanPhase(const SearchCriteria& criteria, SearchFileList& files, SearchMonitor& monitor,
                  std::vector<ContentProof>* times) {
  std::vector<std::string> mask_errors;
  TFileSearch walker;
  walker.ApplyCriteria(criteria);
  // Invalid masks become problems instead of ending the scan.
  walker.FileNames = CompileFileMasks(criteria.FileMasks, mask_errors);
  for (std::string& error : mask_errors) monitor.AddProblem(std::move(error));

  SearchCounters& counters = monitor.Counters;
  // Excluded folders count only when the search takes its folders from the folder lists.
  const bool use_excluded = criteria.FolderSource == TFolderSource::fsFolderLists;
  // Folders are compared in the one spelling the walk gives them.
  std::vector<std::string> excluded_folders;
  if (use_excluded) {
    for (const std::string& excluded : criteria.ExcludedFolders) {
      if (!excluded.empty()) excluded_folders.push_back(CanonicalFolder(excluded));
    }
  }
  std::vector<std::string> roots;
  for (const IncludedFolder& included : criteria.IncludedFolders) {
    if (!included.Ticked) continue;
    if (included.Path.empty()) {
      monitor.AddProblem("An empty folder name is not searched");
      continue;
    }
    std::string root = CanonicalFolder(included.Path);
    // The test uses the canonical spelling, while the message shows the path as the user gave it.
    if (IsRefusedSystemFolder(root)) {
      monitor.AddProblem("Folder \"" + DisplayName(included.Path) +
                         "\" lies in a system folder and is not searched");
      continue;
    }
    roots.push_back(std::move(root));
  }
  // With several roots one folder may be reached more than once (the same
  // root twice, a root inside another): each is listed the first time only.
  const bool track_listed = roots.size() > 1;
  std::unordered_set<std::string> listed;
  bool in_passage = false;

  // One physical folder is listed once, whatever spellings reach it: a bind
  // mount of a searched folder would otherwise make each file two rows.
  std::unordered_set<std::uint64_t> listed_inodes;
  std::unordered_map<std::uint64_t, std::unordered_set<std::uint64_t>> listed_other_devices;
  std::uint64_t first_device = 0;
  bool any_device = false;
  // True when the folder's (device, inode) pair has not been seen. Inodes of the first device met
  // share one set, and every other device gets a set of its own. A failed stat lets the folder
  // through.
  auto first_visit = [&](const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return true;  // the listing reports it
    const auto device = static_cast<std::uint64_t>(st.st_dev), inode = static_cast<std::uint64_t>(st.st_ino);
    if (!any_device) {
      first_device = device;
      any_device = true;
    }
    return device == first_device ? listed_inodes.insert(inode).second
                                  : listed_other_devices[device].insert(inode).second;
  };

  // A folder refused as excluded counts as skipped, while system and repeated folders are refused
  // without counting.
  walker.OnAcceptFolder = [&](const std::string& folder) {
    if (IsRefusedSystemFolder(folder)) return false;
    // With one root the path set stays empty; the inode test below still catches a folder reached
    // twice.
    if (track_listed && !listed.insert(folder).second) return false;
    if (use_excluded) {
      for (const std::string& excluded : excluded_folders) {
        if (LiesInExcludedFolder(folder, excluded)) {
          counters.FoldersSkipped.fetch_add(1, std::memory_order_relaxed);
          return false;
        }
      }
    }
    // Runs last, so only folders that pass every other test claim their inode.
    return first_visit(folder);
  };
  walker.OnChangeFolder = [&](const std::string& folder) {
    const std::int64_t scanned = counters.FoldersScanned.fetch_add(1, std::memory_order_relaxed) + 1;
    // OnAcceptFile and OnFileRefused read this for the files reported while this folder is
    // current.
    in_passage = IsPassageFolder(folder);
    monitor.SetCurrentItem(folder);
    monitor.Log.Append(FolderLine(scanned, DisplayName(folder)));
  };
  walker.OnFolderError = [&](const std::string& folder, int error_number) {
    counters.FoldersSkipped.fetch_add(1, std::memory_order_relaxed);
    monitor.AddProblem("Cannot list folder \"" + DisplayName(folder) +
                       "\": " + std::generic_category().message(error_number));
  };
  walker.OnEntryError = [&](const std::string& path, int error_number) {
    counters.FilesSkipped.fetch_add(1, std::memory_order_relaxed);
    monitor.AddProblem("Cannot read the status of \"" + DisplayName(path) +
                       "\": " + std::generic_category().message(error_number));
  };
  walker.OnFileRefused = [&](const TFileInformations&, FileRefusal) {
    // Files refused in a passage folder are not counted, matching the silent refusal in
    // OnAcceptFile.
    if (!in_passage) counters.FilesSkipped.fetch_add(1, std::memory_order_relaxed);
  };
  walker.OnAcceptFile = [&](const TFileInformations& file) {
    // Passage folders are entered only to reach their subfolders, so their own files are refused.
    if (in_passage) return false;
    if (criteria.SkipZeroLength && file.Size <= 0) {
      counters.FilesSkipped.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    return true;
  };
  // A million paths in shared chunks spare a million allocator headers.
  SharedText::Arena paths;
  walker.OnFileFound = [&](const TFileInformations& file) {
    // fetch_add returns the old count, so the first file is number 1; ContentBar.Maximum grows by
    // one per row.
    const std::int64_t number = counters.FilesScanned.fetch_add(1, std::memory_order_relaxed) + 1;
    monitor.ContentBar.Maximum.fetch_add(1, std::memory_order_relaxed);
    SearchFileRow& row = files.emplace_back();
    TSearchFilesData& record = row.Data;
    record.Number = static_cast<std::int32_t>(number);
    record.FullPath = SharedText(file.Path, file.Name, paths);
    record.Size = file.Size;
    record.Attributes = file.Attr;
    record.CreationTime = file.Created;
    record.AccessTime = file.Accessed;
    record.WriteTime = file.Written;
    // A file on a device the process cannot hold has no identity, like a row loaded from a project.
    if (const std::optional<DeviceNumber> device = DeviceNumber::Held(file.Device)) {
      record.Device = *device;
      record.Inode = file.Inode;
    }
    // Pushed right after its row is appended, so the entries follow the appended rows in the same
    // order.
    if (times) times->push_back(SlotHoldingTimes({file.WrittenNs, file.ChangedNs}));
  };
  // Lets the walker pause and stop inside a root as well as between roots.
  walker.StopNow = [&] { return monitor.Control.ShouldStop(); };

  for (std::string& root : roots) {
    // ShouldStop also waits here while the search is paused.
    if (monitor.Control.ShouldStop()) break;
    walker.RootPath = std::move(root);
    walker.Execute();
  }
}

}  // namespace orvalin
