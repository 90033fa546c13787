// Cell texts and styles of the result lists.
// TODO: switch to the result-list presentation functions of src/results when
// they land; this adapter only exists so the views work meanwhile.
// Pure functions; GUI thread (they read the language table).
#pragma once

#include <QString>

#include "search/file_records.h"

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

// Columns of the searched-files and named-files lists (23) and of the
// duplicates list (24: a status column at 7 moves the tags one right).
inline constexpr int kSearchedColumnCount = 23;
inline constexpr int kDuplicatesColumnCount = 24;
inline constexpr int kHashColumn = 6;
inline constexpr int kStatusColumn = 7;
inline constexpr int kFirstTagColumnSearched = 7;
inline constexpr int kFirstTagColumnDuplicates = 8;

QString DateTimeCellText(DateTime value);
QString SearchedCellText(const TSearchFilesData& file, int column, const LanguageTable& table);
QString DuplicateCellText(const DuplicateFileRow& row, int column, const LanguageTable& table);
// Status column text: "", then Marked, Deleted, Moved, Copied, the later winning.
QString DuplicateStatusText(const DuplicateFileRow& row, const LanguageTable& table);

}  // namespace orvalin::gui
