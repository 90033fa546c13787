#include "search/scan_phase.h"

#include <algorithm>
#include <system_error>

#include "search/file_search.h"

namespace orvalin {
namespace {

std::string WithTrailingSlash(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

bool StartsWithFolder(std::string_view folder_slash, std::string_view prefix) {
  return folder_slash.starts_with(prefix) &&
         (folder_slash.size() == prefix.size() || folder_slash[prefix.size()] == '/');
}

bool IsTrashComponent(std::string_view name) {
  if (!name.starts_with(".Trash-") || name.size() == 7) return false;
  for (char c : name.substr(7)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool IsRefusedSystemFolder(std::string_view folder) {
  for (std::string_view root : {"/proc", "/sys", "/dev", "/run"}) {
    if (StartsWithFolder(folder, root)) return true;
  }
  // Any component ".Trash-<uid>", or ".local/share/Trash" anywhere.
  std::size_t start = 0;
  while (start <= folder.size()) {
    const std::size_t slash = folder.find('/', start);
    const std::string_view component =
        folder.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (IsTrashComponent(component)) return true;
    if (component == ".local") {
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
  return WithTrailingSlash(folder).starts_with(WithTrailingSlash(excluded));
}

std::vector<std::string> FoldersLessExcluded(const std::vector<std::string>& included,
                                             const std::vector<std::string>& excluded) {
  std::vector<std::string> kept;
  for (const std::string& folder : included) {
    const bool dropped = std::any_of(excluded.begin(), excluded.end(), [&](const std::string& out) {
      return LiesInExcludedFolder(folder, out);
    });
    if (!dropped) kept.push_back(folder);
  }
  return kept;
}

void RunScanPhase(const SearchCriteria& criteria, SearchFileList& files, SearchMonitor& monitor) {
  std::vector<std::string> mask_errors;
  TFileSearch walker;
  walker.ApplyCriteria(criteria);
  walker.FileNames = CompileFileMasks(criteria.FileMasks, mask_errors);
  for (std::string& error : mask_errors) monitor.AddProblem(std::move(error));

  SearchCounters& counters = monitor.Counters;
  const bool use_excluded = criteria.FolderSource == TFolderSource::fsFolderLists;
  walker.OnAcceptFolder = [&](const std::string& folder) {
    if (IsRefusedSystemFolder(folder)) return false;
    if (use_excluded) {
      for (const std::string& excluded : criteria.ExcludedFolders) {
        if (LiesInExcludedFolder(folder, excluded)) {
          counters.FoldersSkipped.fetch_add(1, std::memory_order_relaxed);
          return false;
        }
      }
    }
    return true;
  };
  walker.OnChangeFolder = [&](const std::string& folder) {
    const std::int64_t scanned = counters.FoldersScanned.fetch_add(1, std::memory_order_relaxed) + 1;
    monitor.SetCurrentItem(folder);
    monitor.Log.Append(FolderLine(scanned, folder));
  };
  walker.OnFolderError = [&](const std::string& folder, int error_number) {
    counters.FoldersSkipped.fetch_add(1, std::memory_order_relaxed);
    monitor.AddProblem("Cannot list folder \"" + folder +
                       "\": " + std::generic_category().message(error_number));
  };
  walker.OnFileRefused = [&](const TFileInformations&, FileRefusal) {
    counters.FilesSkipped.fetch_add(1, std::memory_order_relaxed);
  };
  walker.OnAcceptFile = [&](const TFileInformations& file) {
    if (criteria.SkipZeroLength && file.Size <= 0) {
      counters.FilesSkipped.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    return true;
  };
  walker.OnFileFound = [&](const TFileInformations& file) {
    const std::int64_t number = counters.FilesScanned.fetch_add(1, std::memory_order_relaxed) + 1;
    monitor.ContentBar.Maximum.fetch_add(1, std::memory_order_relaxed);
    SearchFileRow& row = files.emplace_back();
    TSearchFilesData& record = row.Data;
    record.Number = static_cast<std::int32_t>(number);
    record.FullPath.reserve(file.Path.size() + file.Name.size());
    record.FullPath.append(file.Path).append(file.Name);
    record.Size = file.Size;
    record.Attributes = file.Attr;
    record.CreationTime = file.Created;
    record.AccessTime = file.Accessed;
    record.WriteTime = file.Written;
  };
  walker.StopNow = [&] { return monitor.Control.ShouldStop(); };

  for (const IncludedFolder& included : criteria.IncludedFolders) {
    if (!included.Ticked) continue;
    if (monitor.Control.ShouldStop()) break;
    walker.RootPath = included.Path;
    walker.Execute();
  }
}

}  // namespace orvalin
