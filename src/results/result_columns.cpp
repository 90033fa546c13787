/*
 * Builds the three lists' column tables at compile time and turns a row and a column index into a
 * cell's text or style. Each table is a constexpr array whose tag columns WithTags fills in.
 * ResultColumns hands a table out as a span, and the text, visibility and hash-column functions
 * look a column up there by index and act on its content. Number and status texts are formed per
 * list. The other cells come from CommonCellText, shared by both record types. The style functions
 * go by fixed column indexes instead.
 */
#include "results/result_columns.h"

#include <array>
#include <optional>

#include "tags/media_tags.h"
#include "text/display_name.h"

namespace orvalin {

namespace {

// In MediaTags order.
constexpr TextId kTagHeaders[kMediaTagCount] = {
    TextId::kArtistMp3v1Header,  TextId::kAlbumMp3v1Header,   TextId::kTitleMp3v1Header,
    TextId::kCommentMp3v1Header, TextId::kArtistMp3v2Header,  TextId::kAlbumMp3v2Header,
    TextId::kTitleMp3v2Header,   TextId::kCommentMp3v2Header, TextId::kArtistWmaHeader,
    TextId::kAlbumWmaHeader,     TextId::kTitleWmaHeader,     TextId::kCommentWmaHeader,
    TextId::kArtistOggHeader,    TextId::kAlbumOggHeader,     TextId::kTitleOggHeader,
    TextId::kCommentOggHeader,
};

// Columns from first_tag on are overwritten by one tag column per MediaTags entry (width 85, no
// width limit, left-aligned, tag_index i), so a column given at or after first_tag would be lost;
// the searched table passes 23 slots with 7 given, the duplicates table 24 with 8.
template <std::size_t N>
constexpr std::array<ResultColumn, N> WithTags(std::array<ResultColumn, N> columns, std::size_t first_tag) {
  for (std::size_t i = 0; i < kMediaTagCount; ++i) {
    columns[first_tag + i] = {ColumnContent::kTag,       kTagHeaders[i],     85, 0, CellAlignment::kLeft,
                              ColumnBackground::kNormal, static_cast<int>(i)};
  }
  return columns;
}

using C = ColumnContent;
using A = CellAlignment;
using B = ColumnBackground;
using T = TextId;

// Hash sits at index 6 and the tags start at 7; the times are centred here but left-aligned in the
// duplicates table.
constexpr auto kSearchedColumns =
    WithTags(std::array<ResultColumn, 23>{{
                 {C::kNumber, T::kNumberHeader, 60, 100, A::kLeft, B::kNormal, -1},
                 {C::kPath, T::kFoundFilesHeader, 300, 0, A::kLeft, B::kNormal, -1},
                 {C::kSize, T::kSizeHeader, 110, 0, A::kRight, B::kSkyBlue, -1},
                 {C::kCreationTime, T::kCreationTimeHeader, 90, 0, A::kCenter, B::kNormal, -1},
                 {C::kAccessTime, T::kAccessTimeHeader, 90, 0, A::kCenter, B::kNormal, -1},
                 {C::kWriteTime, T::kWriteTimeHeader, 90, 0, A::kCenter, B::kNormal, -1},
                 {C::kHash, T::kHashHeader, 90, 0, A::kLeft, B::kCream, -1},
             }},
             7);

// A copy of the searched table with only column 1 relabelled, so the named-files list keeps the
// same widths, hash and tag columns.
constexpr auto kNamedColumns = [] {
  auto columns = kSearchedColumns;
  columns[1].header_text_id = T::kFilesHeader;
  return columns;
}();

// Same leading columns as the searched table except a wider size column and left-aligned times,
// then status at index 7, which must stay equal to kStatusColumn because DuplicateCellStyle tests
// that index, and tags from 8.
constexpr auto kDuplicateColumns =
    WithTags(std::array<ResultColumn, 24>{{
                 {C::kNumber, T::kNumberHeader, 60, 100, A::kLeft, B::kNormal, -1},
                 {C::kPath, T::kDuplicateFilesHeader, 300, 0, A::kLeft, B::kNormal, -1},
                 {C::kSize, T::kSizeHeader, 120, 0, A::kRight, B::kSkyBlue, -1},
                 {C::kCreationTime, T::kCreationTimeHeader, 90, 0, A::kLeft, B::kNormal, -1},
                 {C::kAccessTime, T::kAccessTimeHeader, 90, 0, A::kLeft, B::kNormal, -1},
                 {C::kWriteTime, T::kWriteTimeHeader, 90, 0, A::kLeft, B::kNormal, -1},
                 {C::kHash, T::kHashHeader, 90, 0, A::kLeft, B::kCream, -1},
                 {C::kStatus, T::kStatusHeader, 90, 0, A::kLeft, B::kNormal, -1},
             }},
             8);

// The text of every column but number and status, shared by both records.
template <class Record>
std::string CommonCellText(const Record& data, ColumnContent content, int tag_index,
                           const CellTextContext& context) {
  switch (content) {
    case C::kPath:
      return DisplayName(data.FullPath);
    case C::kSize:
      return SizeText(data.Size, context.texts);
    case C::kCreationTime:
      return context.dates.Format(data.CreationTime);
    case C::kAccessTime:
      return context.dates.Format(data.AccessTime);
    case C::kWriteTime:
      return context.dates.Format(data.WriteTime);
    case C::kHash:
      return data.ContentKey.str();
    case C::kTag:
      // A row with null MediaTags shows an empty tag cell; otherwise tag_index, which only tag
      // columns set (from 0 up), picks the entry.
      return data.MediaTags ? (*data.MediaTags)[static_cast<std::size_t>(tag_index)] : std::string();
    case C::kNumber:
    case C::kStatus:
      break;
  }
  return {};
}

// The pointer is into a static table, so it stays valid for the whole run; a negative or too-large
// column gives null, which both cell-text functions turn into an empty string.
const ResultColumn* ColumnAt(ResultListKind kind, int column) {
  auto columns = ResultColumns(kind);
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return nullptr;
  return &columns[static_cast<std::size_t>(column)];
}

}  // namespace

std::span<const ResultColumn> ResultColumns(ResultListKind kind) {
  // kSearched, and any value outside the enum, falls through to the searched table.
  switch (kind) {
    case ResultListKind::kDuplicates:
      return kDuplicateColumns;
    case ResultListKind::kNamed:
      return kNamedColumns;
    case ResultListKind::kSearched:
      break;
  }
  return kSearchedColumns;
}

std::string HashColumnHeader(std::string_view algorithm_name, const LanguageTable& texts) {
  return texts.LookupText(TextId::kHashHeader) + ": " + std::string(algorithm_name);
}

// Scans the table instead of using a fixed index; all three tables put the hash at index 6.
int HashColumnOf(ResultListKind kind) {
  const auto columns = ResultColumns(kind);
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].content == ColumnContent::kHash) return static_cast<int>(i);
  return -1;
}

std::vector<ColumnShown> ColumnsShownAfterSearch(ResultListKind kind, const SearchCriteria& criteria,
                                                 std::string_view algorithm_name,
                                                 const LanguageTable& texts) {
  const auto columns = ResultColumns(kind);
  // Entries start visible with an empty header, meaning the column's own header; only hash and tag
  // columns are changed below.
  std::vector<ColumnShown> shown(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].content == ColumnContent::kHash) {
      // The algorithm header is set only when the hash is shown, so a hidden hash column keeps an
      // empty header.
      shown[i].visible = criteria.MatchByContents;
      if (criteria.MatchByContents) shown[i].header = HashColumnHeader(algorithm_name, texts);
    } else if (columns[i].content == ColumnContent::kTag) {
      // TagChoices is indexed by the column's tag_index, which WithTags numbers from 0 up to
      // kMediaTagCount - 1.
      shown[i].visible = criteria.TagChoices[static_cast<std::size_t>(columns[i].tag_index)];
    }
  }
  return shown;
}

std::string SizeText(std::int64_t size, const LanguageTable& texts) {
  // The bare count with no digit grouping: 1536 gives "1536 " followed by the bytes-unit text.
  return std::to_string(size) + " " + texts.LookupText(TextId::kBytesUnit);
}

std::string SearchedCellText(const SearchFileRow& row, int column, const CellTextContext& context) {
  const ResultColumn* info = ColumnAt(ResultListKind::kSearched, column);
  if (!info) return {};
  if (info->content == C::kNumber) return std::to_string(row.Data.Number);
  return CommonCellText(row.Data, info->content, info->tag_index, context);
}

std::string DuplicateCellText(const DuplicateFileRow& row, int column, const CellTextContext& context) {
  const ResultColumn* info = ColumnAt(ResultListKind::kDuplicates, column);
  if (!info) return {};
  if (info->content == C::kNumber)
    return row.Data.GroupNumber == 0 ? "" : std::to_string(row.Data.GroupNumber);
  if (info->content == C::kStatus) return DuplicateStatusText(row, context.texts);
  return CommonCellText(row.Data, info->content, info->tag_index, context);
}

// Each later flag overwrites the earlier choice, so a row both marked and deleted shows the
// deleted text and linked beats all others; with no flag the cell is empty. StatusRank in
// result_order.cpp uses the same precedence.
std::string DuplicateStatusText(const DuplicateFileRow& row, const LanguageTable& texts) {
  std::optional<TextId> id;
  if (row.Marked) id = T::kStatusMarked;
  if (row.Data.Deleted) id = T::kStatusDeleted;
  if (row.Data.Moved) id = T::kStatusMoved;
  if (row.Data.Copied) id = T::kStatusCopied;
  if (row.Data.Linked) id = T::kStatusLinked;
  return id ? texts.LookupText(*id) : std::string();
}

CellStyle SearchedCellStyle(const SearchFileRow& row, int /*column*/) {
  // Deleted or moved rows draw italic and silver in every column; all other rows use the default
  // style.
  if (row.Data.Deleted || row.Data.Moved) return {false, true, CellColour::kSilver};
  return {};
}

CellStyle DuplicateCellStyle(const DuplicateFileRow& row, int column) {
  // The status cell is always italic and red by default (marked rows, and empty cells too); the
  // colour of the last set flag replaces it, in the same order as the status text.
  if (column == kStatusColumn) {
    CellStyle style{false, true, CellColour::kRed};
    if (row.Data.Deleted) style.colour = CellColour::kBlue;
    if (row.Data.Moved) style.colour = CellColour::kNavy;
    if (row.Data.Copied) style.colour = CellColour::kGreen;
    if (row.Data.Linked) style.colour = CellColour::kTeal;
    return style;
  }
  // Columns 0 to 2 are number, path and size here: a deleted or moved row greys them without
  // italics, and only otherwise does a marked row make them bold.
  if (column >= 0 && column <= 2) {
    if (row.Data.Deleted || row.Data.Moved) return {false, false, CellColour::kSilver};
    if (row.Marked) return {true, false, CellColour::kNormal};
  }
  return {};
}

std::string CurrentFileLabelText(std::string_view full_path, const LanguageTable& texts) {
  // Only the last path component is shown, passed through DisplayName like the path cells.
  return texts.LookupText(TextId::kFile) + ": \"" + DisplayName(LastPathComponent(full_path)) + "\"";
}

std::string FolderOfPath(std::string_view full_path) {
  // Splits at the last slash: "/a/b.txt" gives "/a", "/b.txt" gives "/" because a slash at 0 keeps
  // the root, and "b.txt" gives an empty string.
  const std::size_t slash = full_path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(full_path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace orvalin
