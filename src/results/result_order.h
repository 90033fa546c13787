// The order and the filter of a result list as the window shows it: which
// rows are shown and in what order, as list indexes, so a view only looks
// rows up and a million rows sort once, not per paint.
//
// The searched-files list sorts plainly. The duplicates list keeps each group
// whole: sorting by list order, size or the bytes a group wastes orders the
// groups and leaves their rows as they are; any other key orders the rows
// inside each group and the groups by their first row. Ties keep list order.
// The filter shows rows whose path holds the text (ASCII letters in either
// case); in the duplicates list a group with one such row shows whole.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/result_columns.h"
#include "search/file_records.h"

namespace orvalin {

enum class ResultSortKey {
  kListOrder,  // the order the search gave (numbers, groups)
  kPath,
  kName,
  kSize,  // duplicates: a group by its largest file
  kCreationTime,
  kAccessTime,
  kWriteTime,
  kContentKey,
  kStatus,
  kTag,
  kWastedBytes,  // duplicates: the bytes all files of a group but one take
};

struct ResultOrder {
  ResultSortKey key = ResultSortKey::kListOrder;
  int tag_index = -1;  // kTag only
  bool descending = false;
  std::string filter;            // "" shows every row
  bool duplicates_only = false;  // searched files: only rows found in a group
  bool operator==(const ResultOrder&) const = default;
};

// The key a click on a list's column header sorts by (its tag for a tag column).
ResultSortKey SortKeyOfColumn(ResultListKind kind, int column);
// The column whose header shows the key's arrow, -1 for none.
int ColumnOfSortKey(ResultListKind kind, ResultSortKey key, int tag_index);
// A click on a header: a new column sorts ascending, the same one again reverses.
void SortByColumn(ResultOrder& order, ResultListKind kind, int column);

// Whether a path holds the filter text, ASCII letters in either case.
bool PathMatchesFilter(std::string_view path, std::string_view filter);

// The rows a list shows, in the order shown.
class ShownRows {
 public:
  ShownRows() = default;
  explicit ShownRows(const SearchFileList& rows, const ResultOrder& order = {});
  explicit ShownRows(const DuplicateFileList& rows, const ResultOrder& order = {});

  std::size_t size() const { return rows_.size(); }
  // The list index of shown row `shown`.
  std::size_t ListRow(std::size_t shown) const { return rows_[shown]; }
  // Where a list row is shown, nothing when it is filtered out (or out of range).
  std::optional<std::size_t> ShownRow(std::size_t list_row) const;
  const std::vector<std::size_t>& ListRows() const { return rows_; }

  // Duplicates: whether shown row `shown` is the first shown row of its group,
  // and the group number it then shows (0 elsewhere).
  bool StartsGroup(std::size_t shown) const { return shown < starts_.size() && starts_[shown]; }
  std::int32_t GroupNumberShown(std::size_t shown) const;
  // The first shown group start after `shown`, and the nearest before it (a
  // row inside a group goes to its own start).
  std::optional<std::size_t> NextGroupStart(std::size_t shown) const;
  std::optional<std::size_t> PreviousGroupStart(std::size_t shown) const;

 private:
  void IndexPositions(std::size_t list_size);

  std::vector<std::size_t> rows_;
  std::vector<std::uint32_t> position_;  // list row -> shown row + 1, 0: hidden
  std::vector<bool> starts_;             // duplicates only
  std::vector<std::int32_t> group_numbers_;
};

}  // namespace orvalin
