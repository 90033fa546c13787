/*
 * Tests the bulk marking commands, the totals texts, group navigation and the clearing of removed
 * rows. Groups builds a duplicates list from group sizes, so {2, 3, 1} gives groups starting at
 * rows 0, 2 and 5, and Marks reads each row's mark flag in order. The same commands are exercised
 * on both the duplicates list and the searched list.
 */
#include "results/marking.h"

#include <gtest/gtest.h>

#include "results/clear_deleted_items.h"
#include "results/group_navigation.h"
#include "support/result_rows.h"

namespace orvalin {
namespace {

using testing::DuplicateRow;
using testing::Groups;
using testing::Marks;
using testing::SearchedRow;

TEST(Marking, MarkDupesKeepsTheFirstOfEachGroupWhateverTheStatus) {
  DuplicateFileList rows = Groups({2, 3, 1});
  UnmarkAll(rows);
  rows[2].Data.Deleted = true;  // first of group 2
  rows[4].Data.Moved = true;
  // MarkDupes marks every row except the first of its group, even when that first row is Deleted
  // or Moved. So rows 0 and 2 and the single row 5 stay unmarked.
  MarkDupes(rows);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, false, true, true, false}));
}

TEST(Marking, BulkCommandsOnBothLists) {
  DuplicateFileList rows = Groups({2, 2});
  // Inverting twice must restore whatever marks Groups gave the rows.
  const auto before = Marks(rows);
  InvertMarks(rows);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{true, false, true, false}));
  InvertMarks(rows);
  EXPECT_EQ(Marks(rows), before);
  MarkAll(rows);
  EXPECT_EQ(CountMarked(rows).marked, 4u);

  // The second row is built marked, so inverting gives {true, false}.
  SearchFileList searched{SearchedRow("/a"), SearchedRow("/b", 0, true)};
  InvertMarks(searched);
  EXPECT_EQ(Marks(searched), (std::vector<bool>{true, false}));
  MarkAll(searched);
  EXPECT_EQ(CountMarked(searched).marked, 2u);
  UnmarkAll(searched);
  EXPECT_EQ(CountMarked(searched).marked, 0u);
}

TEST(Totals, TextsWithLargeAndSmallSizes) {
  LanguageTable texts;
  struct Case {
    std::vector<std::pair<std::int64_t, bool>> rows;  // size, marked
    const char* searched;
    const char* duplicates;
  };
  // Two marked 3,000,000,000-byte rows total 6,000,000,000 bytes, beyond 32 bits, and
  // 6,000,000,000 / 1024 = 5859375 KB. A single marked 1023-byte row shows 0 KB because the
  // division truncates, and the unmarked 5000 bytes are not counted. With nothing marked, the
  // duplicates text is empty and the searched text gives only the count.
  const Case cases[] = {
      {{{3'000'000'000, true}, {3'000'000'000, true}},
       "2 files found. [ 2 ] files ( 5859375 KB) marked",
       "[ 2 ] files ( 5859375 KB) marked"},
      {{{1023, true}, {5000, false}},
       "2 files found. [ 1 ] files ( 0 KB) marked",
       "[ 1 ] files ( 0 KB) marked"},
      {std::vector<std::pair<std::int64_t, bool>>(12, {10, false}), "12 files found", ""},
      {{}, "0 files found", ""},
  };
  for (const Case& c : cases) {
    SearchFileList searched;
    DuplicateFileList duplicates;
    for (auto [size, marked] : c.rows) {
      searched.push_back(SearchedRow("/f", size, marked));
      duplicates.push_back(DuplicateRow("/f", 0, marked, size));
    }
    EXPECT_EQ(SearchedTotalsText(CountMarked(searched), texts), c.searched);
    EXPECT_EQ(DuplicatesTotalsText(CountMarked(duplicates), texts), c.duplicates);
  }
}

TEST(GroupNavigation, StepsBetweenGroupStartsAndStopsAtTheEnds) {
  const DuplicateFileList rows = Groups({2, 3, 1});  // starts at 0, 2, 5
  EXPECT_EQ(NextGroupStart(rows, 0), 2u);
  EXPECT_EQ(NextGroupStart(rows, 3), 5u);
  EXPECT_EQ(NextGroupStart(rows, 5), std::nullopt);
  EXPECT_EQ(PreviousGroupStart(rows, 4), 2u);
  EXPECT_EQ(PreviousGroupStart(rows, 2), 0u);
  EXPECT_EQ(PreviousGroupStart(rows, 0), std::nullopt);
  EXPECT_EQ(NextGroupStart({}, 0), std::nullopt);
  // A row past the end still finds the start of the last group.
  EXPECT_EQ(PreviousGroupStart(rows, 99), 5u);
  // Runs are half-open [begin, end) row ranges, one per group.
  EXPECT_EQ(DuplicateGroupRuns(rows), (std::vector<GroupRun>{{0, 2}, {2, 5}, {5, 6}}));
  EXPECT_TRUE(DuplicateGroupRuns({}).empty());
}

TEST(ClearDeletedItems, SearchedListIsRenumberedAndKeepsCopiedRows) {
  SearchFileList rows{SearchedRow("/a"), SearchedRow("/b"), SearchedRow("/c"), SearchedRow("/d")};
  for (int i = 0; i < 4; ++i) rows[i].Data.Number = 10 + i;
  rows[0].Data.Deleted = true;
  rows[1].Data.Copied = true;
  rows[2].Data.Moved = true;
  // Deleted and Moved rows are removed and Copied ones stay. The return value is the number
  // removed (2), and the remaining rows are renumbered from 1.
  EXPECT_EQ(ClearDeletedItems(rows), 2u);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Data.FullPath, "/b");
  EXPECT_EQ(rows[0].Data.Number, 1);
  EXPECT_EQ(rows[1].Data.Number, 2);
}

TEST(ClearDeletedItems, GroupWithoutItsFirstRowStaysAGroupOfItsOwn) {
  DuplicateFileList rows = Groups({2, 3, 2});
  rows[2].Data.Deleted = true;  // first row of group 2
  rows[3].Data.Moved = true;    // and its second: the third row starts it now
  rows[5].Data.Deleted = true;  // first row of group 3
  rows[6].Data.Deleted = true;  // group 3 goes whole
  // Rows 2, 3, 5 and 6 go, leaving rows 0, 1 and 4. Row 4 becomes the first of group 2 and keeps
  // group number 2, and group 3 disappears entirely.
  EXPECT_EQ(ClearDeletedItems(rows), 4u);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].Data.FullPath, "/g2/2");
  EXPECT_EQ(rows[2].Data.GroupNumber, 2);
  EXPECT_EQ(NextGroupStart(rows, 0), 2u);
  EXPECT_EQ(DuplicateGroupRuns(rows), (std::vector<GroupRun>{{0, 2}, {2, 3}}));
  MarkDupes(rows);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace orvalin
