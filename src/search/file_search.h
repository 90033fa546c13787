// TFileSearch: a breadth-first folder walker with attribute, date, size and
// name filters and four events. It lists each folder once with getdents64,
// never follows a symbolic link, and reports only regular files: links,
// FIFOs, sockets and devices are never offered (opening a FIFO would hang).
//
// Events run on the walking thread, in this order for a folder:
// OnAcceptFolder, OnChangeFolder, then per qualified file OnAcceptFile and,
// when it accepts, OnFileFound. A folder that cannot be opened gets
// OnFolderError instead of OnChangeFolder, and the walk goes on with the rest
// of its queue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "search/file_mask.h"
#include "search/file_records.h"

namespace orvalin {

class LocalTimeCache;

// One directory entry as the events see it. The views live for the call only.
struct TFileInformations {
  std::string_view Name;
  std::string_view Path;  // the folder, ending in "/"
  std::uint32_t Attr = 0;
  std::int64_t Size = 0;
  DateTime Created = 0;
  DateTime Accessed = 0;
  DateTime Written = 0;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t WrittenNs = 0;  // exact times (see FileStatus)
  std::int64_t ChangedNs = 0;
};

// Why a listed file was not offered to OnAcceptFile.
enum class FileRefusal { kAttributes, kDate, kSize, kName };

class TFileSearch {
 public:
  std::string RootPath;

  // SearchOptions
  bool IncludeSubfolders = true;
  bool LookForReadOnlyFile = true;
  bool LookForHiddenFile = true;
  bool LookForSystemFile = false;
  bool LookForArchiveFile = true;

  bool FilterOnDate = false;
  TDateFilterAccessKind DateFilterFileAccess = TDateFilterAccessKind::dfakAnyFiles;
  TDateFilterKind DateFilterKind = TDateFilterKind::dfkBetween;
  DateTime DateFilterFirstDate = 0;
  DateTime DateFilterSecondDate = 0;

  bool FilterOnSize = false;
  TSizeFilterKind SizeFilterKind = TSizeFilterKind::sfkSmallerOrEqualTo;
  std::int64_t SizeFilterSize = 0;

  std::vector<FileMask> FileNames;
  // Names matching one of these are refused even when FileNames takes them.
  // The search leaves it empty.
  std::vector<FileMask> ExcludedFileNames;

  std::function<bool(const std::string& folder)> OnAcceptFolder;
  std::function<void(const std::string& folder)> OnChangeFolder;
  std::function<bool(const TFileInformations& file)> OnAcceptFile;
  std::function<void(const TFileInformations& file)> OnFileFound;
  std::function<void(const std::string& folder, int error_number)> OnFolderError;
  std::function<void(const TFileInformations& file, FileRefusal why)> OnFileRefused;
  // An entry whose status cannot be read (not one that vanished meanwhile).
  std::function<void(const std::string& path, int error_number)> OnEntryError;
  // Polled after every entry; true ends the walk. May block while paused.
  std::function<bool()> StopNow;

  // Takes the walker's settings from the criteria (all but RootPath and the
  // masks, which the caller compiles once).
  void ApplyCriteria(const SearchCriteria& criteria);

  // One walk from RootPath. False when some folder could not be listed
  // (the others were still walked); true otherwise, also after a stop.
  bool Execute();

  // The filters alone, for one entry.
  bool PassesAttributes(std::uint32_t attributes) const;
  bool PassesDate(const TFileInformations& file) const;
  bool PassesSize(std::int64_t size) const;

 private:
  // Lists one folder; false when it could not be listed.
  bool ListFolder(const std::string& folder, bool is_root, std::vector<std::string>& queue,
                  LocalTimeCache& times, bool& stopped);
};

}  // namespace orvalin
