#include "results/marking.h"

#include "i18n/text_format.h"

namespace orvalin {

namespace {

template <class Rows>
void SetAll(Rows& rows, bool marked) {
  for (auto& row : rows) row.Marked = marked;
}

template <class Rows>
void Invert(Rows& rows) {
  for (auto& row : rows) row.Marked = !row.Marked;
}

// Sizes are taken as unsigned so a damaged negative value cannot subtract.
template <class Rows>
MarkTotals Count(const Rows& rows) {
  MarkTotals totals;
  totals.total = rows.size();
  for (const auto& row : rows) {
    if (!row.Marked) continue;
    ++totals.marked;
    totals.marked_bytes += static_cast<std::uint64_t>(row.Data.Size);
  }
  return totals;
}

long long AsNumber(std::uint64_t value) {
  return value > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<long long>(value);
}

}  // namespace

void MarkDupes(DuplicateFileList& rows) {
  for (auto& row : rows) row.Marked = row.Data.GroupNumber == 0;
}

void MarkAll(SearchFileList& rows) { SetAll(rows, true); }
void MarkAll(DuplicateFileList& rows) { SetAll(rows, true); }
void UnmarkAll(SearchFileList& rows) { SetAll(rows, false); }
void UnmarkAll(DuplicateFileList& rows) { SetAll(rows, false); }
void InvertMarks(SearchFileList& rows) { Invert(rows); }
void InvertMarks(DuplicateFileList& rows) { Invert(rows); }

MarkTotals CountMarked(const SearchFileList& rows) { return Count(rows); }
MarkTotals CountMarked(const DuplicateFileList& rows) { return Count(rows); }

std::string SearchedTotalsText(const MarkTotals& totals, const LanguageTable& texts) {
  if (totals.marked == 0)
    return FormatText(texts.LookupText(TextId::kTotalFilesFound), {AsNumber(totals.total)});
  return FormatText(texts.LookupText(TextId::kTotalFilesFoundAndMarked),
                    {AsNumber(totals.total), AsNumber(totals.marked), AsNumber(totals.MarkedKilobytes())});
}

std::string DuplicatesTotalsText(const MarkTotals& totals, const LanguageTable& texts) {
  if (totals.marked == 0) return {};
  return FormatText(texts.LookupText(TextId::kFilesMarked),
                    {AsNumber(totals.marked), AsNumber(totals.MarkedKilobytes())});
}

}  // namespace orvalin
