/*
 * Checks how result rows become cell text and cell style, which columns each result list has, and
 * which columns stay visible after a search. The fixture builds a LanguageTable, a DateTimeText on
 * the classic locale and a CellTextContext over both. The cell-text functions take that context,
 * while the style functions need only the row and the column. Column indexes are compared across
 * lists: the duplicates list puts its status column at kStatusColumn, so every column from there
 * on sits one place further right than in the searched list.
 */
#include "results/result_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "support/result_rows.h"
#include "tags/media_tags.h"

namespace orvalin {
namespace {

using testing::DuplicateRow;
using testing::SearchedRow;

// Each test gets a fresh fixture, so a change to texts or dates in one test does not reach
// another.
class ResultColumnsTest : public ::testing::Test {
 protected:
  LanguageTable texts;
  // The classic locale keeps the expected date texts, such as "03/05/24, 14:07:09", independent of
  // the machine's locale.
  DateTimeText dates{std::locale::classic()};
  // Built from the two members above, which must stay declared before it because members are
  // initialised in declaration order.
  CellTextContext context{texts, dates};
};

TEST_F(ResultColumnsTest, SearchedCellTexts) {
  // A size above the 32-bit range still prints in full as a byte count, with no unit scaling.
  SearchFileRow row = SearchedRow("/data/a.mp3", 3'000'000'000);
  // In the searched list a number of 0 still prints as "0"; the duplicates list leaves it empty.
  row.Data.Number = 0;
  row.Data.WriteTime = EncodeDateTime({2024, 3, 5, 14, 7, 9, 0});
  row.Data.ContentKey = "$ C2412435";
  MediaTags tags;
  tags[0] = "Artist1";
  // Tag 15 is the last of the tags, so it lands in column 7 + 15 = 22, the last column; column 23
  // and a negative column fall outside the table and give empty text.
  tags[15] = "Ogg comment";
  row.Data.MediaTags = ShareTags(tags);

  EXPECT_EQ(SearchedCellText(row, 0, context), "0");
  EXPECT_EQ(SearchedCellText(row, 1, context), "/data/a.mp3");
  EXPECT_EQ(SearchedCellText(row, 2, context), "3000000000 bytes");
  EXPECT_EQ(SearchedCellText(row, 5, context), "03/05/24, 14:07:09");
  EXPECT_EQ(SearchedCellText(row, 6, context), "$ C2412435");
  EXPECT_EQ(SearchedCellText(row, 7, context), "Artist1");
  EXPECT_EQ(SearchedCellText(row, 22, context), "Ogg comment");
  EXPECT_EQ(SearchedCellText(row, 23, context), "");
  EXPECT_EQ(SearchedCellText(row, -1, context), "");
  // Names that are not UTF-8 or hold a line break show escaped, one line each.
  EXPECT_EQ(SearchedCellText(SearchedRow("/d/bad\xff\n"), 1, context), "/d/bad\\xFF\\n");
  // A row without tags shows empty tag cells.
  EXPECT_EQ(SearchedCellText(SearchedRow("/x"), 10, context), "");
}

TEST_F(ResultColumnsTest, DateTimesOutsideTheCalendarShowNothing) {
  // Day value 0 formats as 12/30/99 at midnight; the loop shows that NaN, huge magnitudes, 2958466
  // and -693594 all give empty text.
  EXPECT_EQ(dates.Format(0), "12/30/99, 00:00:00");
  for (double value : {std::nan(""), 1e300, -1e300, 2958466.0, -693594.0}) EXPECT_EQ(dates.Format(value), "");
  // 2958465.99 still formats while 2958466.0 does not, so the upper limit lies between those two
  // values.
  EXPECT_NE(dates.Format(2958465.99), "");
}

TEST_F(ResultColumnsTest, DuplicateCellTextsShiftTagsPastTheStatus) {
  // The helper's arguments read as path, group number, marked flag and size.
  DuplicateFileRow row = DuplicateRow("/data/a.mp3", 0, true, 1023);
  MediaTags tags;
  tags[0] = "Artist1";
  row.Data.MediaTags = ShareTags(tags);
  // Group number 0 shows as an empty cell, while 12 shows as "12".
  EXPECT_EQ(DuplicateCellText(row, 0, context), "");
  EXPECT_EQ(DuplicateCellText(DuplicateRow("/x", 12), 0, context), "12");
  EXPECT_EQ(DuplicateCellText(row, 2, context), "1023 bytes");
  // Column 7 is the status column, so the first tag moves from column 7 to 8 and tag 15 to 23;
  // column 24 is past the end.
  EXPECT_EQ(DuplicateCellText(row, 7, context), "Marked");
  EXPECT_EQ(DuplicateCellText(row, 8, context), "Artist1");
  EXPECT_EQ(DuplicateCellText(row, 24, context), "");
}

TEST_F(ResultColumnsTest, StatusTextAndColourLaterRuleWins) {
  // Flags apply in the order marked, deleted, moved, copied, and the last flag set decides both
  // text and colour: all four set reads "Copied" in green, and no flag at all still gives red with
  // empty text.
  struct Case {
    bool marked, deleted, moved, copied;
    const char* text;
    CellColour colour;
  };
  const Case cases[] = {
      {false, false, false, false, "", CellColour::kRed},
      {true, false, false, false, "Marked", CellColour::kRed},
      {true, true, false, false, "Deleted", CellColour::kBlue},
      {false, false, true, false, "Moved", CellColour::kNavy},
      {false, false, true, true, "Copied", CellColour::kGreen},
      {true, true, true, true, "Copied", CellColour::kGreen},
  };
  for (const Case& c : cases) {
    DuplicateFileRow row = DuplicateRow("/x", 1, c.marked);
    row.Data.Deleted = c.deleted;
    row.Data.Moved = c.moved;
    row.Data.Copied = c.copied;
    EXPECT_EQ(DuplicateStatusText(row, texts), c.text);
    // The status cell is never bold and always has the second style flag set; only the colour
    // varies from case to case.
    EXPECT_EQ(DuplicateCellStyle(row, kStatusColumn), (CellStyle{false, true, c.colour})) << c.text;
  }
}

TEST_F(ResultColumnsTest, FirstThreeColumnsBoldWhenMarkedSilverWhenGone) {
  DuplicateFileRow row = DuplicateRow("/x", 1, true);
  // A marked row that is still present is bold in columns 0-2 only; column 3 keeps the default
  // style.
  for (int column : {0, 1, 2}) EXPECT_EQ(DuplicateCellStyle(row, column), (CellStyle{true, false}));
  EXPECT_EQ(DuplicateCellStyle(row, 3), CellStyle{});
  // Deleted overrides marked: columns 0-2 lose bold and turn silver, and later columns such as 5
  // stay default.
  row.Data.Deleted = true;
  for (int column : {0, 1, 2})
    EXPECT_EQ(DuplicateCellStyle(row, column), (CellStyle{false, false, CellColour::kSilver}));
  EXPECT_EQ(DuplicateCellStyle(row, 5), CellStyle{});

  SearchFileRow searched = SearchedRow("/x");
  EXPECT_EQ(SearchedCellStyle(searched, 3), CellStyle{});
  // In the searched list a moved row is silver with the second flag in every column, not just the
  // first three.
  searched.Data.Moved = true;
  for (int column : {0, 6, 20}) {
    EXPECT_EQ(SearchedCellStyle(searched, column), (CellStyle{false, true, CellColour::kSilver}));
  }
}

// The three lists share one layout: the named list differs from the searched
// list only in its path header, the duplicates list inserts its status column
// and has its own path header. Within a list every column has a built-in
// header text of its own, and the tag columns run through the sixteen tags in
// order under their tags' labels.
TEST_F(ResultColumnsTest, ColumnTables) {
  const auto searched = ResultColumns(ResultListKind::kSearched);
  const auto duplicates = ResultColumns(ResultListKind::kDuplicates);
  const auto named = ResultColumns(ResultListKind::kNamed);
  ASSERT_EQ(named.size(), searched.size());
  // The named and searched lists have the same column count; the duplicates list has exactly one
  // more, the status column.
  ASSERT_EQ(duplicates.size(), searched.size() + 1);
  ASSERT_EQ(duplicates[kStatusColumn].content, ColumnContent::kStatus);

  for (const auto columns : {searched, duplicates, named}) {
    std::set<TextId> headers;
    std::set<ColumnContent> contents;
    // Counts the tag columns met so far, so each tag column must carry the next index 0, 1, 2 … in
    // column order.
    std::size_t next_tag = 0;
    for (const ResultColumn& column : columns) {
      const std::string header = texts.LookupText(column.header_text_id);
      EXPECT_FALSE(header.empty()) << TextNumber(column.header_text_id);
      // insert(...).second is false for a repeated header text id, which catches two columns
      // sharing a header.
      EXPECT_TRUE(headers.insert(column.header_text_id).second) << header;
      EXPECT_GT(column.width, 0) << header;
      // A max_width of 0 passes; any other value must be no smaller than the column's width.
      EXPECT_TRUE(column.max_width == 0 || column.max_width >= column.width) << header;
      if (column.content == ColumnContent::kTag) {
        EXPECT_EQ(column.tag_index, static_cast<int>(next_tag)) << header;
        EXPECT_EQ(header, MediaTagLabel(next_tag));
        ++next_tag;
      } else {
        EXPECT_EQ(column.tag_index, -1) << header;
        EXPECT_TRUE(contents.insert(column.content).second) << header;
      }
      if (column.content == ColumnContent::kSize) {
        EXPECT_EQ(column.alignment, CellAlignment::kRight);
      }
    }
    EXPECT_EQ(next_tag, kMediaTagCount);
    // Every non-tag content kind appears exactly once, so their count equals the column count
    // minus kMediaTagCount.
    EXPECT_EQ(contents.size(), columns.size() - kMediaTagCount);
  }

  for (std::size_t i = 0; i < searched.size(); ++i) {
    // Maps searched column i to its duplicates column: below kStatusColumn the index is the same,
    // from it on one higher; for example searched column 7, the first tag, pairs with duplicates
    // column 8.
    const ResultColumn& duplicate = duplicates[i < kStatusColumn ? i : i + 1];
    EXPECT_EQ(duplicate.content, searched[i].content) << i;
    EXPECT_EQ(duplicate.tag_index, searched[i].tag_index) << i;
    const bool path = searched[i].content == ColumnContent::kPath;
    // Only the path column differs in header id across lists; every other column shares its
    // header.
    EXPECT_EQ(duplicate.header_text_id != searched[i].header_text_id, path) << i;
    EXPECT_EQ(named[i].header_text_id != searched[i].header_text_id, path) << i;
    EXPECT_EQ(named[i].content, searched[i].content) << i;
    if (path) {
      EXPECT_NE(named[i].header_text_id, duplicate.header_text_id);
    }
  }
}

// After a search the hash column shows only for a content match, under the
// algorithm's name; each tag column only for a chosen tag, in either list.
TEST_F(ResultColumnsTest, ColumnsShownAfterASearch) {
  for (const ResultListKind kind : {ResultListKind::kSearched, ResultListKind::kDuplicates}) {
    const auto columns = ResultColumns(kind);
    const int hash = HashColumnOf(kind);
    // The assert stops a negative index from being cast to a huge std::size_t below.
    ASSERT_GE(hash, 0);
    EXPECT_EQ(columns[static_cast<std::size_t>(hash)].content, ColumnContent::kHash);
    SearchCriteria criteria;
    criteria.MatchByContents = true;
    criteria.TagChoices[kOggTitle] = true;
    // "MD5" is passed as the algorithm name and appears only in the hash column's header.
    std::vector<ColumnShown> shown = ColumnsShownAfterSearch(kind, criteria, "MD5", texts);
    ASSERT_EQ(shown.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const bool is_hash = static_cast<int>(i) == hash;
      const bool is_tag = columns[i].content == ColumnContent::kTag;
      // With content matching on, every non-tag column is visible, the hash column included, while
      // of the tag columns only kOggTitle's is.
      EXPECT_EQ(shown[i].visible, !is_tag || columns[i].tag_index == kOggTitle) << i;
      EXPECT_EQ(shown[i].header, is_hash ? "Hash: MD5" : "") << i;
    }
    criteria.MatchByContents = false;
    shown = ColumnsShownAfterSearch(kind, criteria, "MD5", texts);
    // Without content matching the hash column hides and gets no header text.
    EXPECT_FALSE(shown[static_cast<std::size_t>(hash)].visible);
    EXPECT_EQ(shown[static_cast<std::size_t>(hash)].header, "");
  }
}

TEST_F(ResultColumnsTest, CurrentFileLabelAndFolder) {
  // Only the last path component appears, in quotes, with the same escaping as cell text.
  EXPECT_EQ(CurrentFileLabelText("/home/u/a b.txt", texts), "File: \"a b.txt\"");
  EXPECT_EQ(CurrentFileLabelText("/home/u/bad\xff\n.txt", texts), "File: \"bad\\xFF\\n.txt\"");
  EXPECT_EQ(FolderOfPath("/home/u/a.txt"), "/home/u");
  // A file directly under the root gives "/" rather than an empty folder.
  EXPECT_EQ(FolderOfPath("/a.txt"), "/");
}

}  // namespace
}  // namespace orvalin
