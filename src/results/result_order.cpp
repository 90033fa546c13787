/*
 * Computes the shown order of the result lists as vectors of list indexes, plus the header-click
 * logic that picks the sort key. Each ShownRows constructor filters the list rows, sorts the kept
 * indexes with CompareRows, and, for duplicates, orders whole groups too; IndexPositions then
 * builds the reverse map from list row to shown row. For duplicates it also records which shown
 * rows start a group and the group number they show, which the navigation methods scan. Sort keys
 * are read from the column tables in result_columns.cpp.
 */
#include "results/result_order.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

#include "results/group_navigation.h"
#include "tags/media_tags.h"

namespace orvalin {

namespace {

// Folds only A to Z; every other byte, including each byte of a UTF-8 sequence, stays as it is.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Paths and names compare with ASCII letters folded first, then as bytes, so
// "b" and "B" sit together and the order is still total.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char x = FoldAscii(a[i]);
    const char y = FoldAscii(b[i]);
    // Folded bytes compare as unsigned, so bytes of 0x80 and up sort after ASCII.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  // A proper prefix sorts first: "ab" before "abc".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Reached only when the strings are equal after folding and of equal length: "B" against "b"
  // gives -1 because 'B' is the smaller byte, so upper case comes first in such a tie.
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

template <class T>
int CompareValues(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Ranks follow DuplicateStatusText's precedence: none 0, marked 1, then deleted, moved, copied and
// linked up to 5, the last set flag winning, so sorting by status groups rows as their status
// cells read.
int StatusRank(const DuplicateFileRow& row) {
  int rank = row.Marked ? 1 : 0;
  if (row.Data.Deleted) rank = 2;
  if (row.Data.Moved) rank = 3;
  if (row.Data.Copied) rank = 4;
  if (row.Data.Linked) rank = 5;
  return rank;
}

int StatusRank(const SearchFileRow& row) { return row.Marked ? 1 : 0; }

// Null tags or an index outside the tag range give empty text, which sorts before any non-empty
// tag when ascending.
std::string_view TagText(const SharedTags& tags, int index) {
  if (!tags || index < 0 || static_cast<std::size_t>(index) >= kMediaTagCount) return {};
  return (*tags)[static_cast<std::size_t>(index)];
}

// Compares two rows of one list by a key other than list order; 0 on a tie.
template <class Row>
int CompareRows(const Row& a, const Row& b, const ResultOrder& order) {
  switch (order.key) {
    case ResultSortKey::kPath:
      return CompareText(a.Data.FullPath, b.Data.FullPath);
    case ResultSortKey::kName:
      return CompareText(LastPathComponent(a.Data.FullPath), LastPathComponent(b.Data.FullPath));
    case ResultSortKey::kSize:
      return CompareValues(a.Data.Size, b.Data.Size);
    case ResultSortKey::kCreationTime:
      return CompareValues(a.Data.CreationTime, b.Data.CreationTime);
    case ResultSortKey::kAccessTime:
      return CompareValues(a.Data.AccessTime, b.Data.AccessTime);
    case ResultSortKey::kWriteTime:
      return CompareValues(a.Data.WriteTime, b.Data.WriteTime);
    case ResultSortKey::kContentKey:
      return CompareText(a.Data.ContentKey, b.Data.ContentKey);
    case ResultSortKey::kStatus:
      return CompareValues(StatusRank(a), StatusRank(b));
    case ResultSortKey::kTag:
      return CompareText(TagText(a.Data.MediaTags, order.tag_index),
                         TagText(b.Data.MediaTags, order.tag_index));
    // These keys are not row comparisons; SortIndexes and the duplicates constructor handle them
    // before CompareRows is called.
    case ResultSortKey::kListOrder:
    case ResultSortKey::kWastedBytes:
      break;
  }
  return 0;
}

// Sorts list indexes by the key, stable, so ties keep list order either way.
template <class Rows>
void SortIndexes(std::vector<std::size_t>& indexes, const Rows& rows, const ResultOrder& order) {
  // The indexes arrive in ascending list order from both constructors, so reversing gives
  // descending list order; for a plain list wasted bytes also acts as list order.
  if (order.key == ResultSortKey::kListOrder || order.key == ResultSortKey::kWastedBytes) {
    if (order.descending) std::reverse(indexes.begin(), indexes.end());
    return;
  }
  const int sign = order.descending ? -1 : 1;
  // Multiplying by sign flips the order for descending while ties stay 0, so stable_sort keeps
  // tied rows in list order in both directions.
  std::stable_sort(indexes.begin(), indexes.end(), [&](std::size_t a, std::size_t b) {
    return sign * CompareRows(rows[a], rows[b], order) < 0;
  });
}

// The bytes a group takes beyond one copy of its largest file; a file seen
// twice under two names (a hard link) counts once.
std::uint64_t WastedBytes(const DuplicateFileList& rows, const GroupRun& run) {
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  std::uint64_t total = 0;
  std::uint64_t largest = 0;
  for (std::size_t i = run.first; i < run.end; ++i) {
    const TDuplicateFilesData& data = rows[i].Data;
    // Inode 0 is not deduplicated, so such a row always counts; otherwise a second row with the
    // same device and inode is skipped. Sizes 100, 100 and 100 where two rows share an inode give
    // total 200, largest 100, so 100 wasted.
    if (data.Inode != 0 && !seen.emplace(data.Device, data.Inode).second) continue;
    // Negative sizes count as 0.
    const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, data.Size));
    total += size;
    largest = std::max(largest, size);
  }
  // largest is one of the summed sizes, so this never goes below zero; an empty run gives 0.
  return total - largest;
}

// Starts at 0, so a group whose sizes are all negative sorts as 0, like the clamp in WastedBytes.
std::int64_t LargestSize(const DuplicateFileList& rows, const GroupRun& run) {
  std::int64_t largest = 0;
  for (std::size_t i = run.first; i < run.end; ++i) largest = std::max(largest, rows[i].Data.Size);
  return largest;
}

}  // namespace

ResultSortKey SortKeyOfColumn(ResultListKind kind, int column) {
  const auto columns = ResultColumns(kind);
  // Out of range and, below, the number column sort by list order.
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return ResultSortKey::kListOrder;
  switch (columns[static_cast<std::size_t>(column)].content) {
    case ColumnContent::kNumber:
      return ResultSortKey::kListOrder;
    case ColumnContent::kPath:
      return ResultSortKey::kPath;
    case ColumnContent::kSize:
      return ResultSortKey::kSize;
    case ColumnContent::kCreationTime:
      return ResultSortKey::kCreationTime;
    case ColumnContent::kAccessTime:
      return ResultSortKey::kAccessTime;
    case ColumnContent::kWriteTime:
      return ResultSortKey::kWriteTime;
    case ColumnContent::kHash:
      return ResultSortKey::kContentKey;
    case ColumnContent::kStatus:
      return ResultSortKey::kStatus;
    case ColumnContent::kTag:
      return ResultSortKey::kTag;
  }
  return ResultSortKey::kListOrder;
}

int ColumnOfSortKey(ResultListKind kind, ResultSortKey key, int tag_index) {
  // Neither key belongs to a column, so no header gets the arrow.
  if (key == ResultSortKey::kWastedBytes || key == ResultSortKey::kName) return -1;
  const auto columns = ResultColumns(kind);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int column = static_cast<int>(i);
    // The first column with the key wins; tag columns all map to kTag, so they must also match
    // tag_index.
    if (SortKeyOfColumn(kind, column) == key &&
        (key != ResultSortKey::kTag || columns[i].tag_index == tag_index))
      return column;
  }
  return -1;
}

void SortByColumn(ResultOrder& order, ResultListKind kind, int column) {
  const ResultSortKey key = SortKeyOfColumn(kind, column);
  const auto columns = ResultColumns(kind);
  const int tag_index = column >= 0 && static_cast<std::size_t>(column) < columns.size()
                            ? columns[std::size_t(column)].tag_index
                            : -1;
  // A repeat click toggles direction, for tags only on the same tag column; the filter and
  // duplicates_only are left alone either way.
  if (order.key == key && (key != ResultSortKey::kTag || order.tag_index == tag_index)) {
    order.descending = !order.descending;
    return;
  }
  order.key = key;
  // tag_index goes back to -1 for every other key, so two orders by the same key compare equal
  // under operator==.
  order.tag_index = key == ResultSortKey::kTag ? tag_index : -1;
  order.descending = false;
}

bool PathMatchesFilter(std::string_view path, std::string_view filter) {
  if (filter.empty()) return true;
  // Also keeps at + i inside the path in the scan below.
  if (filter.size() > path.size()) return false;
  const char first = FoldAscii(filter[0]);
  // At each start whose folded byte matches the filter's first, the rest is compared; "MUS"
  // matches "/home/a/music.ogg" at the 'm'.
  for (std::size_t at = 0; at + filter.size() <= path.size(); ++at) {
    if (FoldAscii(path[at]) != first) continue;
    std::size_t i = 1;
    while (i < filter.size() && FoldAscii(path[at + i]) == FoldAscii(filter[i])) ++i;
    if (i == filter.size()) return true;
  }
  return false;
}

ShownRows::ShownRows(const SearchFileList& rows, const ResultOrder& order) {
  rows_.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows outside any group go first, then the filter; indexes are pushed in list order, which
    // SortIndexes relies on.
    if (order.duplicates_only && !rows[i].Data.InGroup) continue;
    if (!PathMatchesFilter(rows[i].Data.FullPath, order.filter)) continue;
    rows_.push_back(i);
  }
  SortIndexes(rows_, rows, order);
  IndexPositions(rows.size());
}

ShownRows::ShownRows(const DuplicateFileList& rows, const ResultOrder& order) {
  struct Group {
    std::vector<std::size_t> rows;
    GroupRun run;
  };
  std::vector<Group> groups;
  for (const GroupRun& run : DuplicateGroupRuns(rows)) {
    // With an empty filter every group shows without scanning; otherwise one matching row keeps
    // the whole group.
    bool shown = order.filter.empty();
    for (std::size_t i = run.first; i < run.end && !shown; ++i)
      shown = PathMatchesFilter(rows[i].Data.FullPath, order.filter);
    if (!shown) continue;
    Group group{{}, run};
    group.rows.resize(run.end - run.first);
    std::iota(group.rows.begin(), group.rows.end(), run.first);
    groups.push_back(std::move(group));
  }

  // The groups' order first, then the rows inside each.
  std::vector<std::size_t> group_order(groups.size());
  std::iota(group_order.begin(), group_order.end(), std::size_t{0});
  const int sign = order.descending ? -1 : 1;
  // List order, size and wasted bytes order groups only, leaving each group's rows in list order;
  // descending list order reverses the groups, not their rows.
  switch (order.key) {
    case ResultSortKey::kListOrder:
      if (order.descending) std::reverse(group_order.begin(), group_order.end());
      break;
    case ResultSortKey::kSize:
    case ResultSortKey::kWastedBytes: {
      // Each group's value is computed once before sorting; size is the group's largest file,
      // clamped to 0.
      std::vector<std::uint64_t> value(groups.size());
      for (std::size_t g = 0; g < groups.size(); ++g)
        value[g] =
            order.key == ResultSortKey::kSize
                ? static_cast<std::uint64_t>(std::max<std::int64_t>(0, LargestSize(rows, groups[g].run)))
                : WastedBytes(rows, groups[g].run);
      std::stable_sort(group_order.begin(), group_order.end(), [&](std::size_t a, std::size_t b) {
        return sign * CompareValues(value[a], value[b]) < 0;
      });
      break;
    }
    default:
      // Rows are sorted inside each group first, so front() is each group's leading row in the
      // chosen direction and groups compare by it.
      for (Group& group : groups) SortIndexes(group.rows, rows, order);
      std::stable_sort(group_order.begin(), group_order.end(), [&](std::size_t a, std::size_t b) {
        return sign * CompareRows(rows[groups[a].rows.front()], rows[groups[b].rows.front()], order) < 0;
      });
      break;
  }

  rows_.reserve(rows.size());
  starts_.reserve(rows.size());
  group_numbers_.reserve(rows.size());
  for (std::size_t g : group_order) {
    // The number comes from the group's first list row and is put on whichever row now leads the
    // group.
    const std::int32_t number = rows[groups[g].run.first].Data.GroupNumber;
    for (std::size_t k = 0; k < groups[g].rows.size(); ++k) {
      rows_.push_back(groups[g].rows[k]);
      // A group numbered 0 gets no start mark and no shown number, so the navigation methods pass
      // over it.
      starts_.push_back(k == 0 && number != 0);
      group_numbers_.push_back(k == 0 ? number : 0);
    }
  }
  IndexPositions(rows.size());
}

void ShownRows::IndexPositions(std::size_t list_size) {
  // Positions are stored one up so that 0 means hidden; the map covers every list row, shown or
  // not.
  position_.assign(list_size, 0);
  for (std::size_t shown = 0; shown < rows_.size(); ++shown)
    position_[rows_[shown]] = static_cast<std::uint32_t>(shown + 1);
}

std::optional<std::size_t> ShownRows::ShownRow(std::size_t list_row) const {
  if (list_row >= position_.size() || position_[list_row] == 0) return std::nullopt;
  return position_[list_row] - 1;
}

std::int32_t ShownRows::GroupNumberShown(std::size_t shown) const {
  return shown < group_numbers_.size() ? group_numbers_[shown] : 0;
}

// Scans forward from the row after shown; nothing when no later start exists.
std::optional<std::size_t> ShownRows::NextGroupStart(std::size_t shown) const {
  for (std::size_t i = shown + 1; i < starts_.size(); ++i)
    if (starts_[i]) return i;
  return std::nullopt;
}

std::optional<std::size_t> ShownRows::PreviousGroupStart(std::size_t shown) const {
  // The test comes before the decrement, so rows shown - 1 down to 0 are checked: with starts at 0
  // and 3, shown 5 gives 3, shown 3 gives 0 and shown 0 gives nothing. The clamp lets an index
  // past the end find the last start.
  for (std::size_t i = std::min(shown, starts_.size()); i-- > 0;)
    if (starts_[i]) return i;
  return std::nullopt;
}

}  // namespace orvalin
