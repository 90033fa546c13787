/*
 * Keeps the marked totals of the searched and duplicates lists, and the duplicates summary, equal
 * to a full count. It can do a whole count, or adjust for a few rows whose marks changed. Each
 * MarkCount remembers the mark every row had when it was counted, so only rows whose mark flipped
 * move the totals. group_starts_ and group_shares_ record where each duplicate group begins and
 * what it adds to summary_, so a change re-summarizes only the groups it touches. A list whose
 * length no longer matches the remembered marks is counted again in full.
 */
#include "results/result_totals.h"

#include <algorithm>

#include "results/group_navigation.h"

namespace orvalin {

template <class Rows>
void ResultTotals::CountAll(const Rows& rows, MarkCount& count) {
  count.totals = CountMarked(rows);
  // Snapshot of each row's mark; every later adjustment is a difference from this snapshot.
  count.counted.assign(rows.size(), false);
  for (std::size_t i = 0; i < rows.size(); ++i) count.counted[i] = rows[i].Marked;
}

template <class Rows>
void ResultTotals::CountChanged(const Rows& rows, std::span<const std::size_t> changed, MarkCount& count) {
  // A length change means `counted` no longer lines up with the rows, so incremental work is
  // impossible.
  if (count.counted.size() != rows.size()) return CountAll(rows, count);
  for (std::size_t row : changed) {
    // A row listed twice is adjusted once: the first visit updates `counted`, and the second then
    // finds them equal and skips.
    if (row >= rows.size() || count.counted[row] == rows[row].Marked) continue;
    // Sizes as CountMarked takes them: unsigned, so a step back undoes a step on.
    const auto size = static_cast<std::uint64_t>(rows[row].Data.Size);
    if (rows[row].Marked) {
      ++count.totals.marked;
      count.totals.marked_bytes += size;
    } else {
      --count.totals.marked;
      count.totals.marked_bytes -= size;
    }
    // Recording the new mark is what makes a repeated or unchanged row a no-op next time.
    count.counted[row] = rows[row].Marked;
  }
}

void ResultTotals::Recount(const SearchFileList& searched, const DuplicateFileList& duplicates) {
  CountAll(searched, searched_);
  CountAll(duplicates, duplicates_);
  SummarizeAll(duplicates);
}

void ResultTotals::SummarizeAll(const DuplicateFileList& duplicates) {
  summary_ = {};
  group_starts_.clear();
  group_shares_.clear();
  for (const GroupRun& run : DuplicateGroupRuns(duplicates)) {
    group_starts_.push_back(run.first);
    group_shares_.push_back(SummarizeGroup(duplicates, run.first, run.end));
    AddGroupSummary(summary_, group_shares_.back());
  }
}

std::size_t ResultTotals::GroupOf(std::size_t row) const {
  // upper_bound finds the first group starting after `row`, and the group before it holds the row;
  // with starts {0,3,7}, row 5 lands before 7 (index 2), giving group 1.
  const auto after = std::upper_bound(group_starts_.begin(), group_starts_.end(), row);
  return static_cast<std::size_t>(after - group_starts_.begin()) - 1;
}

void ResultTotals::SearchedRowsChanged(const SearchFileList& searched, std::span<const std::size_t> changed) {
  CountChanged(searched, changed, searched_);
}

void ResultTotals::DuplicatesRowsChanged(const DuplicateFileList& duplicates,
                                         std::span<const std::size_t> changed) {
  // Group starts may be stale too, so the summary is rebuilt along with the totals.
  if (duplicates_.counted.size() != duplicates.size()) {
    CountAll(duplicates, duplicates_);
    SummarizeAll(duplicates);
    return;
  }
  CountChanged(duplicates, changed, duplicates_);
  std::vector<std::size_t> groups;
  for (std::size_t row : changed)
    if (row < duplicates.size()) groups.push_back(GroupOf(row));
  // Several changed rows in one group would otherwise summarize that group more than once.
  std::sort(groups.begin(), groups.end());
  groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
  for (std::size_t group : groups) {
    // The last group runs to the end of the list, since it has no next start.
    const std::size_t end = group + 1 < group_starts_.size() ? group_starts_[group + 1] : duplicates.size();
    // Subtracting the stored share and adding the fresh one keeps summary_ equal to a full summary
    // without touching other groups.
    AddGroupSummary(summary_, group_shares_[group], -1);
    group_shares_[group] = SummarizeGroup(duplicates, group_starts_[group], end);
    AddGroupSummary(summary_, group_shares_[group]);
  }
}

}  // namespace orvalin
