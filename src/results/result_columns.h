// What the three file lists show: their columns, the text of every cell, and
// the style of every cell as plain data a view paints (bold, italic, colour).
// The searched-files and named-files lists show TSearchFilesData rows, the
// duplicates list TDuplicateFilesData rows. Pure functions; any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_table.h"
#include "results/date_time_text.h"
#include "search/file_records.h"

namespace orvalin {

enum class ResultListKind { kSearched, kDuplicates, kNamed };

enum class CellAlignment { kLeft, kCenter, kRight };
enum class ColumnBackground { kNormal, kSkyBlue, kCream };
enum class CellColour { kNormal, kSilver, kRed, kBlue, kNavy, kGreen, kTeal };

enum class ColumnContent {
  kNumber,
  kPath,
  kSize,
  kCreationTime,
  kAccessTime,
  kWriteTime,
  kHash,
  kStatus,
  kTag
};

struct ResultColumn {
  ColumnContent content;
  TextId header_text_id;
  int width;
  int max_width;  // 0: no limit
  CellAlignment alignment;
  ColumnBackground background;
  int tag_index;  // MediaTags index for kTag columns, else -1
};

struct CellStyle {
  bool bold = false;
  bool italic = false;
  CellColour colour = CellColour::kNormal;
  bool operator==(const CellStyle&) const = default;
};

// The columns of a list in display order (23 for files, 24 for duplicates).
std::span<const ResultColumn> ResultColumns(ResultListKind kind);
// Duplicates-list column of the status text.
inline constexpr int kStatusColumn = 7;

// How a list shows a column after a search: the hash column only when the
// search matched by contents, headed by HashColumnHeader; a tag column only
// when its tag was chosen; the others always, under their own header ("").
struct ColumnShown {
  bool visible = true;
  std::string header;
};
std::vector<ColumnShown> ColumnsShownAfterSearch(ResultListKind kind, const SearchCriteria& criteria,
                                                 std::string_view algorithm_name, const LanguageTable& texts);
// "Hash: MD5": the hash header text, ": " and the algorithm's list name.
std::string HashColumnHeader(std::string_view algorithm_name, const LanguageTable& texts);
// The list's hash column, -1 when it has none.
int HashColumnOf(ResultListKind kind);

// Everything a cell text needs besides its row.
struct CellTextContext {
  const LanguageTable& texts;
  const DateTimeText& dates;
};

// Cell texts, each on one line; a column outside the list gives "".
std::string SearchedCellText(const SearchFileRow& row, int column, const CellTextContext& context);
std::string DuplicateCellText(const DuplicateFileRow& row, int column, const CellTextContext& context);

// The status cell: "", then "Marked", "Deleted", "Moved", "Copied", each later rule winning.
std::string DuplicateStatusText(const DuplicateFileRow& row, const LanguageTable& texts);

// Cell styles.
CellStyle SearchedCellStyle(const SearchFileRow& row, int column);
CellStyle DuplicateCellStyle(const DuplicateFileRow& row, int column);

// "N bytes" for a size.
std::string SizeText(std::int64_t size, const LanguageTable& texts);

// The current-file label: "File", ": ", and the file name in double
// quotes, on one line.
std::string CurrentFileLabelText(std::string_view full_path, const LanguageTable& texts);
// The folder of a path (without its last component), for the open-folder item.
std::string FolderOfPath(std::string_view full_path);

}  // namespace orvalin
