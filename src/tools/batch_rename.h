// The batch renamer's lists and its rename run: the input list of files, the
// preview of old and new names, and the renaming, which never replaces a file
// and makes the rows of both result lists follow the renamed files.
// UI thread; the result lists are the caller's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "i18n/language_table.h"
#include "platform/date_time.h"
#include "search/file_records.h"
#include "tools/batch_rename_name.h"

namespace orvalin {

class OperationJournal;

// One row of the input list: the file and the name the last preview gave it.
struct TRenameFilesSource {
  std::string FullPath;
  std::string NewName;
};

// One row of the preview (old and new file names) or of the result window
// (old full path and new full path or the error text).
struct TRenameFilesPreview {
  std::string OldName;
  std::string NewName;
};

inline constexpr std::string_view kRenameErrorText = "-- Error --: Unable to rename file";

// The template, start number and case rule of the window.
struct RenameTemplate {
  std::string text{kFirstStartRenameTemplate};
  long long start_number = 1;
  RenameCaseRule case_rule = RenameCaseRule::kNoChange;
};

class RenameInputList {
 public:
  // Appends, in order, every path that names an existing file (folders are
  // skipped) and is not in the list yet. Returns how many were added.
  std::size_t Add(const std::vector<std::string>& paths);
  // Removes the rows `selected` (any order, unknown rows ignored) and returns
  // the row to select next: the one after the last removed row, else the one
  // before the first removed row; nothing when the list became empty or no
  // row was removed.
  std::optional<std::size_t> Remove(std::vector<std::size_t> selected);
  void Clear();

  // New names for every row from the template, numbering from the start
  // number; stored in the rows and returned as the preview. `now` is asked
  // anew for each file.
  std::vector<TRenameFilesPreview> RefreshPreview(
      const RenameTemplate& templ,
      const std::function<CivilDateTime()>& now = [] { return DecodeDateTime(NowLocal()); });

  bool Contains(const std::string& path) const { return paths_.count(path) != 0; }
  const std::vector<TRenameFilesSource>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }

 private:
  std::vector<TRenameFilesSource> rows_;
  std::unordered_set<std::string> paths_;
};

// Status bar text 206 "Files for rename: %0:d".
std::string FilesForRenameText(std::size_t count, const LanguageTable& texts);

// Renames every row to the new name of the last preview, within its folder
// and never over an existing file, and returns one result row per input row.
// Every row of `searched` and `duplicates` whose path is a renamed file's old
// path (compared exactly) gets the new path. A new name that is empty, "."
// or "..", or holds "/", fails like a taken name. A name left as it was is
// reported with its path and changes nothing.
// With a `journal`, the whole run is one cleanup of it.
std::vector<TRenameFilesPreview> RunBatchRename(const std::vector<TRenameFilesSource>& rows,
                                                SearchFileList& searched, DuplicateFileList& duplicates,
                                                OperationJournal* journal = nullptr);

}  // namespace orvalin
