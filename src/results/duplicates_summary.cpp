/*
 * Counts the duplicate groups and files still present, and the bytes that removing the marked rows
 * would free, then formats that line. SummarizeDuplicates splits the rows into runs with
 * DuplicateGroupRuns and adds SummarizeGroup for each run. AddGroupSummary with a sign of -1 lets
 * a caller take one group's share back out, for example before adding it again after that group
 * changed.
 */
#include "results/duplicates_summary.h"

#include <iterator>
#include <set>
#include <utility>

#include "i18n/text_format.h"
#include "results/group_navigation.h"

namespace orvalin {

namespace {

using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

bool Gone(const TDuplicateFilesData& data) { return data.Deleted || data.Moved; }

long long AsNumber(std::size_t value) { return static_cast<long long>(value); }

}  // namespace

GroupSummary SummarizeGroup(const DuplicateFileList& rows, std::size_t first, std::size_t end) {
  GroupSummary group;
  // First pass: counts the rows not gone, notes whether an unmarked row is left, and collects the
  // device and inode of each kept row whose inode is known (non-zero).
  std::size_t left = 0;
  std::set<FileIdentity> kept;
  bool keeps_a_file = false;
  for (std::size_t i = first; i < end; ++i) {
    const TDuplicateFilesData& data = rows[i].Data;
    if (Gone(data)) continue;
    ++left;
    if (rows[i].Marked) continue;
    keeps_a_file = true;
    if (data.Inode != 0) kept.emplace(data.Device, data.Inode);
  }
  if (left >= 2) group.files = left;
  // If every remaining row is marked, freed_bytes stays 0.
  if (!keeps_a_file) return group;
  std::set<FileIdentity> freed;
  for (std::size_t i = first; i < end; ++i) {
    const TDuplicateFilesData& data = rows[i].Data;
    // Rows already replaced by a link, and rows of size 0 or less, free nothing.
    if (!rows[i].Marked || Gone(data) || data.Linked || data.Size <= 0) continue;
    if (data.Inode != 0) {
      const FileIdentity identity{data.Device, data.Inode};
      // A marked file that is a kept file, or was already counted under another name, adds
      // nothing; rows with inode 0 always count. Two marked names of one 100-byte inode add 100
      // once.
      if (kept.count(identity) != 0 || !freed.insert(identity).second) continue;
    }
    group.freed_bytes += static_cast<std::uint64_t>(data.Size);
  }
  return group;
}

void AddGroupSummary(DuplicatesSummary& summary, const GroupSummary& group, int sign) {
  // Unsigned sums: taking away what was added wraps back exactly.
  const auto step = static_cast<std::size_t>(sign);
  if (group.files != 0) summary.groups += step;
  summary.files += step * group.files;
  summary.freed_bytes += static_cast<std::uint64_t>(static_cast<std::int64_t>(sign)) * group.freed_bytes;
}

DuplicatesSummary SummarizeDuplicates(const DuplicateFileList& rows) {
  DuplicatesSummary summary;
  for (const GroupRun& run : DuplicateGroupRuns(rows))
    AddGroupSummary(summary, SummarizeGroup(rows, run.first, run.end));
  return summary;
}

std::string DuplicatesSummaryText(const DuplicatesSummary& summary, const LanguageTable& texts) {
  return FormatText(texts.LookupText(TextId::kSummaryGroupsAndDuplicates),
                    {AsNumber(summary.groups), AsNumber(summary.files)}) +
         ". " + texts.LookupText(TextId::kSummaryMarkedFrees) + " " +
         ReadableSize(summary.freed_bytes, texts);
}

std::string ReadableSize(std::uint64_t bytes, const LanguageTable& texts) {
  if (bytes < 1024) return std::to_string(bytes) + " " + texts.LookupText(TextId::kBytesUnit);
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t unit = 0;
  std::uint64_t divisor = 1024;
  // Divides by 1024 again while the quotient is still 1024 or more, stopping at EB. For 1,572,864
  // bytes the quotient by 1024 is 1536, so the divisor becomes 1,048,576 and the unit MB.
  while (unit + 1 < std::size(kUnits) && bytes / divisor >= 1024) {
    divisor *= 1024;
    ++unit;
  }
  // Tenths rounded down, in integers: the C locale's decimal point whatever the user's.
  const std::uint64_t whole = bytes / divisor;
  // Same example: whole is 1, and (524,288 * 10) / 1,048,576 gives tenths 5, so the result is "1.5
  // MB".
  const std::uint64_t tenths = (bytes % divisor) * 10 / divisor;
  return std::to_string(whole) + "." + std::to_string(tenths) + " " + kUnits[unit];
}

}  // namespace orvalin
