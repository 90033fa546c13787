// Marking, totals, group navigation and "Clear Deleted Items" on the rows of
// the result lists.
// TODO: switch to the marking and navigation functions of src/results when
// they land; this adapter only exists so the window works meanwhile.
// Pure functions over the row vectors; any thread that owns the rows.
#pragma once

#include <string>

#include "search/file_records.h"

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

enum class BulkMark { MarkDupes, MarkAll, UnmarkAll, Invert };

void ApplyBulkMark(SearchFileList& rows, BulkMark rule);
void ApplyBulkMark(DuplicateFileList& rows, BulkMark rule);

// First row after `from` / nearest row before `from` with a non-zero
// GroupNumber, or -1.
int NextGroupStart(const DuplicateFileList& rows, int from);
int PreviousGroupStart(const DuplicateFileList& rows, int from);

// The totals labels' texts.
std::string SearchedTotalsText(const SearchFileList& rows, const LanguageTable& table);
std::string DuplicatesTotalsText(const DuplicateFileList& rows, const LanguageTable& table);

// Removes deleted and moved rows; searched rows are renumbered 1..n.
// Returns whether any row was removed.
bool ClearDeletedItems(SearchFileList& rows);
bool ClearDeletedItems(DuplicateFileList& rows);

}  // namespace orvalin::gui
