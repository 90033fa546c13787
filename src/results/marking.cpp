/*
 * Sets, clears, inverts and toggles the Marked flag of result rows, and counts marked rows and
 * bytes for the status texts. Each list type has its own overload, and every overload forwards to
 * one template, so search rows and duplicate rows follow the same rules. The bulk commands touch
 * only the rows whose index the RowScope contains.
 */
#include "results/marking.h"

#include "i18n/text_format.h"
#include "search/folder_set.h"

namespace orvalin {

namespace {

template <class Rows>
void SetAll(Rows& rows, bool marked, const RowScope& scope) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (scope.Contains(i)) rows[i].Marked = marked;
}

template <class Rows>
void Invert(Rows& rows, const RowScope& scope) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (scope.Contains(i)) rows[i].Marked = !rows[i].Marked;
}

template <class Rows>
void Toggle(Rows& rows, std::span<const std::size_t> selected, const ProtectedFolders& folders) {
  const FolderSet protected_set(folders);
  const auto markable = [&](std::size_t row) {
    return row < rows.size() && !protected_set.Contains(rows[row].Data.FullPath);
  };
  // all_marked is cleared only by an unmarked markable row. With rows 0 marked and 1 unmarked,
  // both become marked. When no selected row is markable, or every markable one is already marked,
  // every in-range selected row is unmarked, protected ones included.
  bool all_marked = true;
  for (std::size_t row : selected)
    if (markable(row) && !rows[row].Marked) all_marked = false;
  for (std::size_t row : selected) {
    if (row >= rows.size()) continue;
    if (all_marked)
      rows[row].Marked = false;
    else if (markable(row))
      rows[row].Marked = true;
  }
}

// Sizes are taken as unsigned so a damaged negative value cannot subtract.
template <class Rows>
MarkTotals Count(const Rows& rows) {
  MarkTotals totals;
  // total counts every row, and only marked rows add their Size.
  totals.total = rows.size();
  for (const auto& row : rows) {
    if (!row.Marked) continue;
    ++totals.marked;
    totals.marked_bytes += static_cast<std::uint64_t>(row.Data.Size);
  }
  return totals;
}

long long AsNumber(std::uint64_t value) {
  // Values above INT64_MAX are shown as INT64_MAX instead of wrapping to a negative number.
  return value > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<long long>(value);
}

}  // namespace

void MarkDupes(DuplicateFileList& rows, const RowScope& scope) {
  // Rows outside the scope keep their marks. In scope, a mark already set on a row whose
  // GroupNumber is not 0 is cleared.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (scope.Contains(i)) rows[i].Marked = rows[i].Data.GroupNumber == 0;
}

void MarkAll(SearchFileList& rows, const RowScope& scope) { SetAll(rows, true, scope); }
void MarkAll(DuplicateFileList& rows, const RowScope& scope) { SetAll(rows, true, scope); }
void UnmarkAll(SearchFileList& rows, const RowScope& scope) { SetAll(rows, false, scope); }
void UnmarkAll(DuplicateFileList& rows, const RowScope& scope) { SetAll(rows, false, scope); }
void InvertMarks(SearchFileList& rows, const RowScope& scope) { Invert(rows, scope); }
void InvertMarks(DuplicateFileList& rows, const RowScope& scope) { Invert(rows, scope); }

void ToggleMarks(SearchFileList& rows, std::span<const std::size_t> selected,
                 const ProtectedFolders& folders) {
  Toggle(rows, selected, folders);
}
void ToggleMarks(DuplicateFileList& rows, std::span<const std::size_t> selected,
                 const ProtectedFolders& folders) {
  Toggle(rows, selected, folders);
}

MarkTotals CountMarked(const SearchFileList& rows) { return Count(rows); }
MarkTotals CountMarked(const DuplicateFileList& rows) { return Count(rows); }

std::string SearchedTotalsText(const MarkTotals& totals, const LanguageTable& texts) {
  // With nothing marked, only the total goes into the text. Otherwise the text gets the total, the
  // marked count and the marked kilobytes in that order; 3 marked files of 5000 bytes give 4
  // kilobytes.
  if (totals.marked == 0)
    return FormatText(texts.LookupText(TextId::kTotalFilesFound), {AsNumber(totals.total)});
  return FormatText(texts.LookupText(TextId::kTotalFilesFoundAndMarked),
                    {AsNumber(totals.total), AsNumber(totals.marked), AsNumber(totals.MarkedKilobytes())});
}

std::string DuplicatesTotalsText(const MarkTotals& totals, const LanguageTable& texts) {
  // An empty string stands in for a text full of zeros.
  if (totals.marked == 0) return {};
  return FormatText(texts.LookupText(TextId::kFilesMarked),
                    {AsNumber(totals.marked), AsNumber(totals.MarkedKilobytes())});
}

}  // namespace orvalin
