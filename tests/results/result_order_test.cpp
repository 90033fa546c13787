/*
 * Checks ShownRows, which turns a result list and a ResultOrder into the sequence of rows shown
 * and maps between shown positions and list rows. A ResultOrder holds a sort key, a direction, a
 * filter and a duplicates-only flag. Further tests cover header clicks that pick the sort key,
 * marking commands limited to a RowScope built from the shown rows, and the duplicates summary
 * with its readable sizes. In the duplicates list a row with a nonzero group number starts a
 * group, and the rows numbered 0 after it belong to that group. Sorting and filtering move whole
 * groups there, while the searched list is handled row by row.
 */
#include "results/result_order.h"

#include <gtest/gtest.h>

#include "results/duplicates_summary.h"
#include "results/marking.h"
#include "results/selection_rules.h"
#include "support/result_rows.h"

namespace orvalin {
namespace {

using testing::DuplicateRow;
using testing::Marks;
using testing::SearchedRow;

// Paths of the rows shown, in order.
template <class Rows>
std::vector<std::string> ShownPaths(const Rows& rows, const ResultOrder& order) {
  // ListRow(i) gives the list index of the row at shown position i, so the paths come out in shown
  // order.
  const ShownRows shown(rows, order);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < shown.size(); ++i) paths.push_back(rows[shown.ListRow(i)].Data.FullPath.str());
  return paths;
}

// Three groups: sizes 10 (three files, one a hard link of another), 30 and 20.
DuplicateFileList ThreeGroups() {
  // Groups start at rows 0, 3 and 5 with numbers 1, 2 and 3; rows 1, 2, 4 and 6 are marked, so
  // each group's first row is its only unmarked one.
  DuplicateFileList rows{
      DuplicateRow("/b/Zeta", 1, false, 10), DuplicateRow("/c/alpha", 0, true, 10),
      DuplicateRow("/a/mid", 0, true, 10),   DuplicateRow("/d/Beta", 2, false, 30),
      DuplicateRow("/a/beta", 0, true, 30),  DuplicateRow("/e/gamma", 3, false, 20),
      DuplicateRow("/f/gamma", 0, true, 20),
  };
  const double times[] = {5, 1, 3, 2, 9, 4, 4};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].Data.WriteTime = times[i];
    rows[i].Data.Device = 1;
    // Distinct inodes on one device make every row a separate file until the next line joins two
    // of them.
    rows[i].Data.Inode = 100 + i;
  }
  rows[2].Data.Inode = rows[1].Data.Inode;  // "/a/mid" is "/c/alpha" under a second name
  return rows;
}

// For list order, descending reverses only the sequence of groups; rows inside a group stay in
// list order.
TEST(ResultOrder, DuplicateGroupsStayWholeUnderEveryKey) {
  const DuplicateFileList rows = ThreeGroups();
  using K = ResultSortKey;
  struct Case {
    K key;
    bool descending;
    std::vector<std::string> paths;
  };
  // Rows inside a group sort without regard to letter case and keep list order on ties, then
  // groups follow their first row. With write time descending, for example, group 2 opens with
  // "/a/beta" (9), group 1 with "/b/Zeta" (5) and group 3 with "/e/gamma" (4), giving groups 2, 1,
  // 3.
  const Case cases[] = {
      {K::kListOrder, false, {"/b/Zeta", "/c/alpha", "/a/mid", "/d/Beta", "/a/beta", "/e/gamma", "/f/gamma"}},
      {K::kListOrder, true, {"/e/gamma", "/f/gamma", "/d/Beta", "/a/beta", "/b/Zeta", "/c/alpha", "/a/mid"}},
      // Size and wasted bytes order the groups; rows inside keep list order.
      {K::kSize, false, {"/b/Zeta", "/c/alpha", "/a/mid", "/e/gamma", "/f/gamma", "/d/Beta", "/a/beta"}},
      {K::kSize, true, {"/d/Beta", "/a/beta", "/e/gamma", "/f/gamma", "/b/Zeta", "/c/alpha", "/a/mid"}},
      // Wasted: 10 (the hard link counts once), 30, 20.
      {K::kWastedBytes,
       true,
       {"/d/Beta", "/a/beta", "/e/gamma", "/f/gamma", "/b/Zeta", "/c/alpha", "/a/mid"}},
      {K::kWastedBytes,
       false,
       {"/b/Zeta", "/c/alpha", "/a/mid", "/e/gamma", "/f/gamma", "/d/Beta", "/a/beta"}},
      // Path orders rows inside each group (letter case aside), groups by their first row.
      {K::kPath, false, {"/a/beta", "/d/Beta", "/a/mid", "/b/Zeta", "/c/alpha", "/e/gamma", "/f/gamma"}},
      {K::kPath, true, {"/f/gamma", "/e/gamma", "/d/Beta", "/a/beta", "/c/alpha", "/b/Zeta", "/a/mid"}},
      {K::kName, false, {"/c/alpha", "/a/mid", "/b/Zeta", "/d/Beta", "/a/beta", "/e/gamma", "/f/gamma"}},
      // Equal times keep list order in both directions.
      {K::kWriteTime, false, {"/c/alpha", "/a/mid", "/b/Zeta", "/d/Beta", "/a/beta", "/e/gamma", "/f/gamma"}},
      {K::kWriteTime, true, {"/a/beta", "/d/Beta", "/b/Zeta", "/a/mid", "/c/alpha", "/e/gamma", "/f/gamma"}},
  };
  for (const Case& c : cases) {
    ResultOrder order;
    order.key = c.key;
    order.descending = c.descending;
    // The key number and direction label a failing case.
    EXPECT_EQ(ShownPaths(rows, order), c.paths) << int(c.key) << " " << c.descending;
  }
}

TEST(ResultOrder, GroupNumberAndNavigationFollowTheShownOrder) {
  const DuplicateFileList rows = ThreeGroups();
  ResultOrder order;
  order.key = ResultSortKey::kPath;
  const ShownRows shown(rows, order);
  // Shown: /a/beta /d/Beta | /a/mid /b/Zeta /c/alpha | /e/gamma /f/gamma
  EXPECT_EQ(shown.GroupNumberShown(0), 2);
  // The group number moves to whichever row of its group is shown first. Position 0 ("/a/beta",
  // number 0 in the list) shows 2, position 1 ("/d/Beta", which holds 2 in the list) shows 0, and
  // position 2 shows group 1's number.
  EXPECT_EQ(shown.GroupNumberShown(1), 0);
  EXPECT_EQ(shown.GroupNumberShown(2), 1);
  EXPECT_TRUE(shown.StartsGroup(2));
  EXPECT_FALSE(shown.StartsGroup(3));
  // Navigation works on shown positions: the next start after 0 is 2; position 5 begins the last
  // group, so nothing follows it; going back from 4 reaches 2, from 2 reaches 0, and from 0 finds
  // nothing.
  EXPECT_EQ(shown.NextGroupStart(0), 2u);
  EXPECT_EQ(shown.NextGroupStart(5), std::nullopt);
  EXPECT_EQ(shown.PreviousGroupStart(4), 2u);
  EXPECT_EQ(shown.PreviousGroupStart(2), 0u);
  EXPECT_EQ(shown.PreviousGroupStart(0), std::nullopt);
  // List row 0 (/b/Zeta) shows fourth, and back.
  EXPECT_EQ(shown.ShownRow(0), 3u);
  EXPECT_EQ(shown.ListRow(3), 0u);
  // A list index beyond the list has no shown position.
  EXPECT_EQ(shown.ShownRow(99), std::nullopt);
}

TEST(ResultOrder, FilterShowsWholeGroupsAndMatchingSearchedRows) {
  const DuplicateFileList rows = ThreeGroups();
  ResultOrder order;
  order.filter = "BETA";
  // Matching ignores case, and the filter keeps whole groups, so both rows of group 2 show.
  EXPECT_EQ(ShownPaths(rows, order), (std::vector<std::string>{"/d/Beta", "/a/beta"}));
  order.filter = "/a/";  // one row of groups 1 and 2
  const ShownRows shown(rows, order);
  // Groups 1 and 2 each hold a matching row, so 3 + 2 rows show; list row 5, in group 3, has no
  // shown position.
  EXPECT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown.ShownRow(5), std::nullopt);
  order.filter = "nowhere";
  EXPECT_EQ(ShownRows(rows, order).size(), 0u);

  SearchFileList files{SearchedRow("/x/Photo.jpg", 5), SearchedRow("/y/photo.png", 9),
                       SearchedRow("/y/a.txt", 7), SearchedRow("/z/PHOTO", 7)};
  files[1].Data.InGroup = true;
  files[3].Data.InGroup = true;
  ResultOrder plain;
  plain.filter = "photo";
  // The searched list filters row by row without regard to case, so only "/y/a.txt" drops out.
  EXPECT_EQ(ShownPaths(files, plain), (std::vector<std::string>{"/x/Photo.jpg", "/y/photo.png", "/z/PHOTO"}));
  plain.duplicates_only = true;
  plain.key = ResultSortKey::kSize;
  // duplicates_only keeps the rows with InGroup set, here rows 1 and 3, and the size key then puts
  // 7 before 9.
  EXPECT_EQ(ShownPaths(files, plain), (std::vector<std::string>{"/z/PHOTO", "/y/photo.png"}));
  // Resetting to a default order clears the filter and duplicates_only before the next check.
  plain = {};
  plain.key = ResultSortKey::kSize;
  plain.descending = true;  // equal sizes keep list order
  // Descending sizes give 9, 7, 7, 5, with "/y/a.txt" ahead of "/z/PHOTO" because it comes first
  // in the list.
  EXPECT_EQ(ShownPaths(files, plain),
            (std::vector<std::string>{"/y/photo.png", "/y/a.txt", "/z/PHOTO", "/x/Photo.jpg"}));
}

TEST(ResultOrder, HeaderClicksChooseTheKeyAndASecondClickReverses) {
  ResultOrder order;
  // Duplicates column 2 is the size column; the first click sorts ascending.
  SortByColumn(order, ResultListKind::kDuplicates, 2);
  EXPECT_EQ(order.key, ResultSortKey::kSize);
  EXPECT_FALSE(order.descending);
  SortByColumn(order, ResultListKind::kDuplicates, 2);
  EXPECT_TRUE(order.descending);
  // A click on a different column switches the key and starts ascending again.
  SortByColumn(order, ResultListKind::kDuplicates, 1);
  EXPECT_EQ(order.key, ResultSortKey::kPath);
  EXPECT_FALSE(order.descending);
  // Tag columns in the duplicates list begin at 8, so column 9 selects tag index 1.
  SortByColumn(order, ResultListKind::kDuplicates, 9);  // the second tag column
  EXPECT_EQ(order.key, ResultSortKey::kTag);
  EXPECT_EQ(order.tag_index, 1);
  SortByColumn(order, ResultListKind::kDuplicates, 8);  // another tag is a new key
  EXPECT_EQ(order.tag_index, 0);
  EXPECT_FALSE(order.descending);
  EXPECT_EQ(ColumnOfSortKey(ResultListKind::kDuplicates, ResultSortKey::kTag, 0), 8);
  EXPECT_EQ(ColumnOfSortKey(ResultListKind::kDuplicates, ResultSortKey::kStatus, -1), kStatusColumn);
  // Wasted bytes has no column of its own, so -1 comes back.
  EXPECT_EQ(ColumnOfSortKey(ResultListKind::kDuplicates, ResultSortKey::kWastedBytes, -1), -1);
  EXPECT_EQ(SortKeyOfColumn(ResultListKind::kSearched, 0), ResultSortKey::kListOrder);
}

TEST(MarkingScope, CommandsActOnlyOnTheRowsShown) {
  DuplicateFileList rows = ThreeGroups();
  ResultOrder order;
  order.filter = "beta";
  const ShownRows shown(rows, order);  // group 2: rows 3 and 4
  // The scope takes the list length and the shown list rows, so each command below touches only
  // rows 3 and 4.
  const RowScope scope(rows.size(), shown.ListRows());
  UnmarkAll(rows, scope);
  // Row 4 loses its mark, while the marks outside the scope, on rows 1, 2 and 6, stay.
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, true, false, false, false, true}));
  MarkAll(rows, scope);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, true, true, true, false, true}));
  InvertMarks(rows, scope);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, true, false, false, false, true}));
  MarkDupes(rows, scope);
  // Mark Dupes marks every scoped row except the group's first, so row 3 stays unmarked and row 4
  // is marked.
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, true, false, true, false, true}));

  UnmarkAll(rows);
  const SelectionRules newest{{SelectionRuleKind::kNewest, {}}};
  // Within the scope only group 2 counts: newest keeps row 4 (time 9) and would mark row 3, one
  // file of 30 bytes.
  EXPECT_EQ(CountRuleMarks(rows, newest, {}, scope), (RuleMarkCount{1, 30}));
  MarkByRules(rows, newest, {}, scope);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, false, false, true, false, false, false}));

  SearchFileList files{SearchedRow("/a"), SearchedRow("/b"), SearchedRow("/c")};
  const std::vector<std::size_t> shown_files{2, 0};
  // A scope may list its rows in any order; only rows 2 and 0 flip, and row 1 stays unmarked.
  InvertMarks(files, RowScope(files.size(), shown_files));
  EXPECT_EQ(Marks(files), (std::vector<bool>{true, false, true}));
}

TEST(MarkingScope, ToggleMarksAllUnlessAllAreMarked) {
  SearchFileList files{SearchedRow("/a", 0, true), SearchedRow("/p/b"), SearchedRow("/c"), SearchedRow("/d")};
  const ProtectedFolders protected_folders{"/p"};
  // Index 99 lies beyond the list and is skipped.
  const std::vector<std::size_t> selected{0, 1, 2, 99};
  ToggleMarks(files, selected, protected_folders);  // the protected file stays unmarked
  // Row 2 was unmarked among the markable selected rows, so the toggle marked them all; row 0
  // stays marked and row 3, not selected, is untouched.
  EXPECT_EQ(Marks(files), (std::vector<bool>{true, false, true, false}));
  ToggleMarks(files, selected, protected_folders);  // every markable one was marked
  EXPECT_EQ(Marks(files), (std::vector<bool>{false, false, false, false}));
  DuplicateFileList rows = ThreeGroups();
  const std::vector<std::size_t> one{0};
  // The duplicates overload runs without protected folders; unmarked row 0 becomes marked.
  ToggleMarks(rows, one);
  EXPECT_TRUE(rows[0].Marked);
}

TEST(DuplicatesSummary, CountsWhatIsLeftAndWhatRemovingTheMarkedFrees) {
  DuplicateFileList rows = ThreeGroups();
  // Group 1 frees 10 (the marked hard link of a marked file counts once),
  // group 2 frees 30, group 3 frees 20.
  EXPECT_EQ(SummarizeDuplicates(rows), (DuplicatesSummary{3, 7, 60}));

  rows[1].Marked = false;  // "/a/mid" is now the kept file under another name
  // With row 1 kept, its second name, row 2, frees nothing, which leaves 30 + 20 = 50.
  EXPECT_EQ(SummarizeDuplicates(rows).freed_bytes, 50u);
  rows[3].Marked = true;  // group 2 all marked: removal keeps its last copy
  // Group 2 now frees 0, so only group 3's 20 remains.
  EXPECT_EQ(SummarizeDuplicates(rows).freed_bytes, 20u);
  rows[6].Data.Deleted = true;  // group 3 is down to one file
  rows[4].Data.Linked = true;
  // Group 3 drops out with one file left, leaving two groups of 3 + 2 rows, and nothing is freed.
  EXPECT_EQ(SummarizeDuplicates(rows), (DuplicatesSummary{2, 5, 0}));
  EXPECT_EQ(SummarizeDuplicates({}), (DuplicatesSummary{}));

  LanguageTable texts;
  // 1536 bytes is 1.5 × 1024.
  EXPECT_EQ(DuplicatesSummaryText({3, 12, 1536}, texts),
            "3 groups, 12 duplicate files. Removing the marked files frees 1.5 KB");
  // Units step by 1024 and the single decimal is cut rather than rounded: 1048575 bytes is
  // 1023.999 KB yet reads "1023.9 KB", and 2^64 − 1 is just under 16 EB yet reads "15.9 EB".
  const std::pair<std::uint64_t, const char*> sizes[] = {
      {0, "0 bytes"},         {1023, "1023 bytes"},      {1024, "1.0 KB"},
      {1048575, "1023.9 KB"}, {20 * 1048576, "20.0 MB"}, {3435973837ull, "3.2 GB"},
      {~0ull, "15.9 EB"},
  };
  for (auto [bytes, text] : sizes) EXPECT_EQ(ReadableSize(bytes, texts), text) << bytes;
}

}  // namespace
}  // namespace orvalin
