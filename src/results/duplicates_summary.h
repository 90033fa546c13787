// The summary line of the Result page: the duplicate groups still standing,
// their files, and the bytes that removing the marked rows would free.
//
// A row whose file was deleted or moved no longer counts; a group counts
// while two of its files are left. Removing a marked file frees its bytes only
// when its group keeps an unmarked file (removal never takes a group's last
// copy) and no kept row is the same physical file (a hard link frees nothing);
// a physical file marked under two names counts once, and a row already
// replaced by a link frees nothing. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "i18n/language_table.h"
#include "search/file_records.h"

namespace orvalin {

struct DuplicatesSummary {
  std::size_t groups = 0;
  std::size_t files = 0;
  std::uint64_t freed_bytes = 0;
  bool operator==(const DuplicatesSummary&) const = default;
};

DuplicatesSummary SummarizeDuplicates(const DuplicateFileList& rows);

// What one group (the rows [first, end)) adds to the summary: its files when
// two or more are left, else none; and the bytes its marked rows free.
// SummarizeDuplicates is the sum over every group.
struct GroupSummary {
  std::size_t files = 0;
  std::uint64_t freed_bytes = 0;
};
GroupSummary SummarizeGroup(const DuplicateFileList& rows, std::size_t first, std::size_t end);
// Adds (or with `sign` -1 takes away) a group's share.
void AddGroupSummary(DuplicatesSummary& summary, const GroupSummary& group, int sign = 1);

// "3 groups, 12 duplicate files. Removing the marked files frees 1.5 MB".
std::string DuplicatesSummaryText(const DuplicatesSummary& summary, const LanguageTable& texts);

// A byte count for people: "512 bytes" (text 61 for the unit), "1.5 KB",
// "20.0 MB", "3.2 GB", "1.1 TB", in units of 1024.
std::string ReadableSize(std::uint64_t bytes, const LanguageTable& texts);

}  // namespace orvalin
