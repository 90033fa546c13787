// The figures the Result page shows beside its lists: the marked totals of
// both lists and the duplicates summary, kept equal to a full count
// (CountMarked, SummarizeDuplicates) without walking every row on each click.
//
// Recount() after anything that changes many rows or the lists themselves (a
// search, a project load, a bulk marking command, a file operation, clearing
// rows). After a click that changes a few rows (a mark, a file found again),
// the *RowsChanged functions look again at those rows and, for the
// duplicates, at their groups only: the cost is the size of the groups
// touched, not of the list. A list whose length differs from the last count
// is recounted whole. Not thread-safe; the lists belong to the caller and
// must not change their order or group numbers between counts without a
// Recount().
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "results/duplicates_summary.h"
#include "results/marking.h"
#include "search/file_records.h"

namespace orvalin {

class ResultTotals {
 public:
  void Recount(const SearchFileList& searched, const DuplicateFileList& duplicates);
  // `changed`: list rows whose mark may differ from the last count; rows out
  // of range are ignored.
  void SearchedRowsChanged(const SearchFileList& searched, std::span<const std::size_t> changed);
  // `changed`: list rows whose mark or status (deleted, moved, linked) may
  // differ from the last count.
  void DuplicatesRowsChanged(const DuplicateFileList& duplicates, std::span<const std::size_t> changed);

  const MarkTotals& Searched() const { return searched_.totals; }
  const MarkTotals& Duplicates() const { return duplicates_.totals; }
  const DuplicatesSummary& Summary() const { return summary_; }

 private:
  // The marked totals with the marks they were counted from.
  struct MarkCount {
    MarkTotals totals;
    std::vector<bool> counted;
  };
  template <class Rows>
  static void CountAll(const Rows& rows, MarkCount& count);
  template <class Rows>
  static void CountChanged(const Rows& rows, std::span<const std::size_t> changed, MarkCount& count);
  void SummarizeAll(const DuplicateFileList& duplicates);
  // The group holding list row `row` (an index into group_starts_).
  std::size_t GroupOf(std::size_t row) const;

  MarkCount searched_;
  MarkCount duplicates_;
  DuplicatesSummary summary_;
  std::vector<std::size_t> group_starts_;   // first row of each group, ascending
  std::vector<GroupSummary> group_shares_;  // what each group adds to summary_
};

}  // namespace orvalin
