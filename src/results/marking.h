// The marking commands of the result lists and the marked totals.
//
// Every bulk command walks the rows once and sets each mark by its rule; the
// caller recounts the totals once afterwards (CountMarked) and sets
// ProjectModified. A command acts only on the rows of its scope (the rows a
// filtered list shows); the others keep their marks. Lists are plain row
// vectors owned by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "i18n/language_table.h"
#include "results/protected_folders.h"
#include "results/row_scope.h"
#include "search/file_records.h"

namespace orvalin {

// Mark every row whose GroupNumber is 0 and unmark every group's first row,
// whatever the rows' statuses: the state a search leaves.
void MarkDupes(DuplicateFileList& rows, const RowScope& scope = {});

void MarkAll(SearchFileList& rows, const RowScope& scope = {});
void MarkAll(DuplicateFileList& rows, const RowScope& scope = {});
void UnmarkAll(SearchFileList& rows, const RowScope& scope = {});
void UnmarkAll(DuplicateFileList& rows, const RowScope& scope = {});
void InvertMarks(SearchFileList& rows, const RowScope& scope = {});
void InvertMarks(DuplicateFileList& rows, const RowScope& scope = {});

// The mark of the selected rows (Space): all become marked unless every one
// that may be marked already is, then all become unmarked. Protected files
// are never marked. Rows out of range are ignored.
void ToggleMarks(SearchFileList& rows, std::span<const std::size_t> selected,
                 const ProtectedFolders& folders = {});
void ToggleMarks(DuplicateFileList& rows, std::span<const std::size_t> selected,
                 const ProtectedFolders& folders = {});

struct MarkTotals {
  std::size_t total = 0;
  std::size_t marked = 0;
  std::uint64_t marked_bytes = 0;
  // Marked size in kilobytes of 1024 bytes, rounded down.
  std::uint64_t MarkedKilobytes() const { return marked_bytes / 1024; }
};

MarkTotals CountMarked(const SearchFileList& rows);
MarkTotals CountMarked(const DuplicateFileList& rows);

// L_TotalSize1: TextId::kTotalFilesFoundAndMarked with total, marked and kilobytes, or
// TextId::kTotalFilesFound with the total when nothing is marked.
std::string SearchedTotalsText(const MarkTotals& totals, const LanguageTable& texts);
// L_TotalSize2: text 162 with marked and kilobytes, or "" when nothing is marked.
std::string DuplicatesTotalsText(const MarkTotals& totals, const LanguageTable& texts);

}  // namespace orvalin
