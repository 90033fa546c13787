/*
 * Checks that ResultTotals stays equal to a full count by CountMarked and SummarizeDuplicates
 * while it is told only which rows changed. ResultTotals holds the mark figures of both lists and
 * the duplicates summary. Recount sets these figures from the whole lists. After that each change
 * goes to SearchedRowsChanged or DuplicatesRowsChanged with the touched indexes, and commands that
 * rewrite a whole list call Recount instead. The tests pass repeated and out-of-range indexes,
 * lists whose length has changed and a long random run of toggles, and after each step they
 * compare every figure with the full count.
 */
#include "results/result_totals.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "results/clear_deleted_items.h"
#include "support/result_rows.h"

namespace orvalin {
namespace {

using testing::DuplicateRow;
using testing::SearchedRow;

// Each figure is compared on its own before the whole summary is compared.
void ExpectSameAsFullCount(const ResultTotals& totals, const SearchFileList& searched,
                           const DuplicateFileList& duplicates) {
  const MarkTotals searched_count = CountMarked(searched);
  const MarkTotals duplicates_count = CountMarked(duplicates);
  EXPECT_EQ(totals.Searched().total, searched_count.total);
  EXPECT_EQ(totals.Searched().marked, searched_count.marked);
  EXPECT_EQ(totals.Searched().marked_bytes, searched_count.marked_bytes);
  EXPECT_EQ(totals.Duplicates().total, duplicates_count.total);
  EXPECT_EQ(totals.Duplicates().marked, duplicates_count.marked);
  EXPECT_EQ(totals.Duplicates().marked_bytes, duplicates_count.marked_bytes);
  EXPECT_EQ(totals.Summary(), SummarizeDuplicates(duplicates));
}

// Two rows left over before the first group (its start was cleared), then
// three groups; "/a/mid" is "/c/alpha" under a second name.
DuplicateFileList Rows() {
  // Rows 0 and 1 are numbered 0 with no group start above them; from row 2 on come three groups
  // with the same sizes, marks and hard link as ThreeGroups in the ordering tests, shifted down by
  // two.
  DuplicateFileList rows{
      DuplicateRow("/x/left1", 0, false, 7), DuplicateRow("/x/left2", 0, true, 7),
      DuplicateRow("/b/Zeta", 1, false, 10), DuplicateRow("/c/alpha", 0, true, 10),
      DuplicateRow("/a/mid", 0, true, 10),   DuplicateRow("/d/Beta", 2, false, 30),
      DuplicateRow("/a/beta", 0, true, 30),  DuplicateRow("/e/gamma", 3, false, 20),
      DuplicateRow("/f/gamma", 0, true, 20),
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].Data.Device = 1;
    rows[i].Data.Inode = 100 + i;
  }
  rows[4].Data.Inode = rows[3].Data.Inode;
  return rows;
}

TEST(ResultTotals, EveryCommandKeepsTheFiguresOfAFullCount) {
  DuplicateFileList duplicates = Rows();
  SearchFileList searched{SearchedRow("/a", 5), SearchedRow("/b", 6, true), SearchedRow("/c", 1 << 20)};
  ResultTotals totals;
  // Recount gives the starting figures that every later update builds on.
  totals.Recount(searched, duplicates);
  ExpectSameAsFullCount(totals, searched, duplicates);

  using Changed = std::vector<std::size_t>;
  // Each command changes the lists and names the rows it touched; the figures
  // follow those rows only (or, with `recount`, the whole lists).
  struct Command {
    const char* name;
    std::function<Changed()> apply;
    bool searched_list = false;
    bool recount = false;
  };
  // Rows 3, 4, 7 and 8 serve as the scope of the scoped commands below.
  const Changed filtered{3, 4, 7, 8};  // what a filter on "a" shows
  const Command commands[] = {
      {"mark a kept row",
       [&] {
         duplicates[2].Marked = true;
         return Changed{2};
       }},
      {"unmark it again",
       [&] {
         duplicates[2].Marked = false;
         return Changed{2};
       }},
      {"unmark one name of a linked file",
       [&] {
         // Row 4 shares its inode with marked row 3, so this unmarks only one of two names of the
         // same file.
         duplicates[4].Marked = false;
         return Changed{4};
       }},
      {"mark a whole group",
       [&] {
         duplicates[5].Marked = true;
         // Row 6 is already marked, so now the whole group is marked.
         return Changed{5};
       }},
      {"mark a leftover row",
       [&] {
         // Row 0 lies before any group start.
         duplicates[0].Marked = true;
         return Changed{0};
       }},
      {"toggle rows of two groups",
       [&] {
         // Index 99 is out of range, and both the toggle and the totals must pass over it.
         const Changed rows{2, 6, 99};
         ToggleMarks(duplicates, rows);
         return rows;
       }},
      {"a marked file is deleted",
       [&] {
         duplicates[8].Data.Deleted = true;
         return Changed{8};
       }},
      {"it is found again",
       [&] {
         duplicates[8].Data.Deleted = false;
         return Changed{8};
       }},
      {"a file is replaced by a link",
       [&] {
         duplicates[6].Data.Linked = true;
         return Changed{6};
       }},
      {"the same row named twice",
       [&] {
         duplicates[7].Marked = true;
         // The same index named twice must count its row only once.
         return Changed{7, 7};
       }},
      {"unmark all shown by a filter",
       [&] {
         UnmarkAll(duplicates, RowScope(duplicates.size(), filtered));
         return filtered;
       }},
      {"invert the filtered rows",
       [&] {
         InvertMarks(duplicates, RowScope(duplicates.size(), filtered));
         return filtered;
       }},
      {"mark dupes of the filtered rows",
       [&] {
         MarkDupes(duplicates, RowScope(duplicates.size(), filtered));
         return filtered;
       }},
      {"mark all",
       [&] {
         // Mark all and unmark all report no rows and are followed by Recount, as their trailing
         // flags say.
         MarkAll(duplicates);
         return Changed{};
       },
       false, true},
      {"unmark all",
       [&] {
         UnmarkAll(duplicates);
         return Changed{};
       },
       false, true},
      {"mark a searched file",
       [&] {
         searched[2].Marked = true;
         return Changed{2};
       },
       true},
      {"unmark a searched file",
       [&] {
         searched[1].Marked = false;
         // Index 5 is past the end of the three-row searched list and must be ignored.
         return Changed{1, 5};
       },
       true},
      {"invert the searched files",
       [&] {
         InvertMarks(searched);
         return Changed{0, 1, 2};
       },
       true},
      {"clear the deleted rows",
       [&] {
         duplicates[1].Data.Deleted = true;
         // ClearDeletedItems removes rows, so the list changes length and Recount follows.
         ClearDeletedItems(duplicates);
         return Changed{};
       },
       false, true},
      {"mark after the rows went",
       [&] {
         // After the Recount on the shortened list, updates must work from the new row indexes.
         duplicates[0].Marked = !duplicates[0].Marked;
         return Changed{0};
       }},
  };
  // The commands run in order on shared lists, so each starts from the state the one before left.
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    const Changed changed = command.apply();
    if (command.recount)
      totals.Recount(searched, duplicates);
    else if (command.searched_list)
      totals.SearchedRowsChanged(searched, changed);
    else
      totals.DuplicatesRowsChanged(duplicates, changed);
    ExpectSameAsFullCount(totals, searched, duplicates);
  }
}

TEST(ResultTotals, ManyRandomClicksOnALargeListMatchAFullCount) {
  // A fixed seed makes every run draw the same list and the same clicks.
  std::mt19937 random(20261214);
  DuplicateFileList duplicates;
  std::int32_t group = 0;
  while (duplicates.size() < 3000) {
    // Each group has 2 to 7 rows; its first row carries the group number and starts unmarked, the
    // others start marked, and sizes run from 1 to 5000.
    const int size = 2 + static_cast<int>(random() % 6);
    ++group;
    for (int member = 0; member < size; ++member) {
      DuplicateFileRow row = DuplicateRow("/f" + std::to_string(duplicates.size()), member == 0 ? group : 0,
                                          member != 0, 1 + random() % 5000);
      row.Data.Device = 1;
      // Now and then a second name of the row before.
      row.Data.Inode = member > 0 && random() % 8 == 0 ? duplicates.back().Data.Inode : duplicates.size() + 1;
      // About one row in twenty starts as deleted.
      row.Data.Deleted = random() % 20 == 0;
      duplicates.push_back(std::move(row));
    }
  }
  SearchFileList searched;
  for (int i = 0; i < 500; ++i) searched.push_back(SearchedRow("/s" + std::to_string(i), random() % 9000));
  ResultTotals totals;
  totals.Recount(searched, duplicates);
  for (int click = 0; click < 2000; ++click) {
    SCOPED_TRACE(click);
    std::vector<std::size_t> changed;
    // One to three indexes per click, possibly the same one twice.
    const std::size_t count = 1 + random() % 3;
    for (std::size_t i = 0; i < count; ++i) changed.push_back(random() % duplicates.size());
    ToggleMarks(duplicates, changed);
    // About one click in ten also flips Moved on the first changed row, a change besides marking
    // that the totals must follow.
    if (random() % 10 == 0) duplicates[changed[0]].Data.Moved = !duplicates[changed[0]].Data.Moved;
    totals.DuplicatesRowsChanged(duplicates, changed);
    const std::vector<std::size_t> one{random() % searched.size()};
    ToggleMarks(searched, one);
    totals.SearchedRowsChanged(searched, one);
    ExpectSameAsFullCount(totals, searched, duplicates);
    // Stops at the first mismatch so that one bad step does not report a failure for every
    // remaining click.
    if (HasFailure()) break;
  }
}

TEST(ResultTotals, AListOfAnotherLengthIsCountedWhole) {
  DuplicateFileList duplicates = Rows();
  SearchFileList searched{SearchedRow("/a", 5, true)};
  ResultTotals totals;
  totals.Recount(searched, duplicates);
  // The two new rows form a fourth group, and the searched list gains one marked row.
  duplicates.push_back(DuplicateRow("/g/new", 4, true, 3));
  duplicates.push_back(DuplicateRow("/h/new", 0, true, 3));
  searched.push_back(SearchedRow("/b", 9, true));
  // Even with no changed indexes the totals must pick up the new rows, since each list's length
  // now differs from the last count.
  totals.DuplicatesRowsChanged(duplicates, {});
  totals.SearchedRowsChanged(searched, {});
  ExpectSameAsFullCount(totals, searched, duplicates);
  duplicates.clear();
  searched.clear();
  // With both lists emptied, these indexes point past the end.
  const std::vector<std::size_t> stale{0, 3};
  totals.DuplicatesRowsChanged(duplicates, stale);
  totals.SearchedRowsChanged(searched, stale);
  ExpectSameAsFullCount(totals, searched, duplicates);
}

}  // namespace
}  // namespace orvalin
