/*
 * Edits the two row vectors in place for marking, totals, group navigation and clean-up. Template
 * helpers hold the work common to searched and duplicate rows, since both have a Marked flag and a
 * Data record, and the overloads choose the rule for each list. The totals texts fill templates
 * from the language table with the row count, the marked count and the marked kilobytes.
 */
#include "result_commands.h"

#include <algorithm>
#include <cstdint>

#include "i18n/language_table.h"
#include "i18n/text_format.h"

namespace orvalin::gui {

namespace {

template <typename Rows>
void MarkRows(Rows& rows, BulkMark rule) {
  for (auto& row : rows) {
    switch (rule) {
      case BulkMark::MarkAll: row.Marked = true; break;
      case BulkMark::UnmarkAll: row.Marked = false; break;
      case BulkMark::Invert: row.Marked = !row.Marked; break;
      // Nothing happens here: each caller either maps MarkDupes to another rule or handles it
      // before reaching this loop.
      case BulkMark::MarkDupes: break;
    }
  }
}

template <typename Rows>
std::pair<long long, unsigned long long> MarkedCountAndBytes(const Rows& rows) {
  long long marked = 0;
  unsigned long long bytes = 0;
  for (const auto& row : rows) {
    if (!row.Marked) continue;
    ++marked;
    // Each size counts only as its low 32 bits read unsigned, the same as the size cells; the sum
    // is 64-bit, so many large rows do not wrap.
    bytes += static_cast<std::uint32_t>(row.Data.Size);
  }
  return {marked, bytes};
}

template <typename Rows>
bool RemoveGone(Rows& rows) {
  const auto gone = [](const auto& row) { return row.Data.Deleted || row.Data.Moved; };
  // remove_if keeps the remaining rows in their old order and leaves the gone ones past first for
  // the erase.
  const auto first = std::remove_if(rows.begin(), rows.end(), gone);
  const bool removed = first != rows.end();
  rows.erase(first, rows.end());
  return removed;
}

}  // namespace

void ApplyBulkMark(SearchFileList& rows, BulkMark rule) {
  // The searched list has no groups, so Mark Dupes marks every row there.
  MarkRows(rows, rule == BulkMark::MarkDupes ? BulkMark::MarkAll : rule);
}

void ApplyBulkMark(DuplicateFileList& rows, BulkMark rule) {
  if (rule != BulkMark::MarkDupes) return MarkRows(rows, rule);
  // Every row is rewritten: rows with group number zero are marked, rows with a non-zero number
  // are unmarked, and earlier marks are lost.
  for (DuplicateFileRow& row : rows) row.Marked = row.Data.GroupNumber == 0;
}

int NextGroupStart(const DuplicateFileList& rows, int from) {
  if (from < 0) return -1;
  for (int row = from + 1; row < static_cast<int>(rows.size()); ++row)
    if (rows[row].Data.GroupNumber != 0) return row;
  return -1;
}

int PreviousGroupStart(const DuplicateFileList& rows, int from) {
  // from may equal rows.size(), so a search starting past the end finds the last group start.
  if (from < 0 || from > static_cast<int>(rows.size())) return -1;
  for (int row = from - 1; row >= 0; --row)
    if (rows[row].Data.GroupNumber != 0) return row;
  return -1;
}

std::string SearchedTotalsText(const SearchFileList& rows, const LanguageTable& table) {
  const auto [marked, bytes] = MarkedCountAndBytes(rows);
  const auto total = static_cast<long long>(rows.size());
  if (marked == 0) return FormatText(table.LookupText(158), {total});
  // Kilobytes round down: 1536 marked bytes show as 1.
  return FormatText(table.LookupText(159), {total, marked, static_cast<long long>(bytes / 1024)});
}

std::string DuplicatesTotalsText(const DuplicateFileList& rows, const LanguageTable& table) {
  const auto [marked, bytes] = MarkedCountAndBytes(rows);
  if (marked == 0) return {};
  return FormatText(table.LookupText(162), {marked, static_cast<long long>(bytes / 1024)});
}

bool ClearDeletedItems(SearchFileList& rows) {
  const bool removed = RemoveGone(rows);
  std::int32_t number = 0;
  // Numbering restarts at 1, so the numbers have no gaps after rows go.
  for (SearchFileRow& row : rows) row.Data.Number = ++number;
  return removed;
}

bool ClearDeletedItems(DuplicateFileList& rows) { return RemoveGone(rows); }

}  // namespace orvalin::gui
