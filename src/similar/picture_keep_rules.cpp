#include "similar/picture_keep_rules.h"

#include <algorithm>
#include <tuple>

#include "results/group_navigation.h"

namespace orvalin {
namespace {

constexpr std::pair<PictureRuleKind, std::string_view> kPictureWords[] = {
    {PictureRuleKind::kLargestPicture, "largest-picture"},
    {PictureRuleKind::kBestFormat, "best-format"},
};

// Smaller is better.
std::tuple<double, double> Score(PictureRuleKind kind, const DuplicateFileList& rows,
                                 std::span<const PictureFacts> facts, std::size_t row) {
  const PictureFacts& fact = facts[row];
  const double pixels = static_cast<double>(fact.Width) * fact.Height;
  const auto bytes = static_cast<double>(rows[row].Data.Size);
  if (kind == PictureRuleKind::kLargestPicture) return {-pixels, -bytes};
  return {PictureFormatRank(fact.Format), pixels > 0 ? -bytes / pixels : 0};
}

std::size_t KeptRow(const DuplicateFileList& rows, std::span<const PictureFacts> facts, const GroupRun& run,
                    const PictureKeepRules& rules, const ProtectedFolders& protected_folders) {
  // The tiers MarkByRules keeps from: live protected files, live files, any.
  std::vector<std::size_t> live_protected, live, all;
  for (std::size_t i = run.first; i < run.end; ++i) {
    const TDuplicateFilesData& data = rows[i].Data;
    const bool is_live = !data.Deleted && !data.Moved;
    if (is_live && IsProtectedPath(data.FullPath, protected_folders)) live_protected.push_back(i);
    if (is_live) live.push_back(i);
    all.push_back(i);
  }
  std::vector<std::size_t> candidates = !live_protected.empty() ? live_protected : !live.empty() ? live : all;
  for (const PictureRuleKind kind : rules.picture) {
    const auto best =
        std::min_element(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
          return Score(kind, rows, facts, a) < Score(kind, rows, facts, b);
        });
    const auto best_score = Score(kind, rows, facts, *best);
    std::erase_if(candidates, [&](std::size_t row) { return Score(kind, rows, facts, row) != best_score; });
  }
  if (candidates.size() == 1 || rules.others.empty()) return candidates.front();
  // The list rules choose among the tied rows, given as a group of their own.
  DuplicateFileList tied;
  for (const std::size_t row : candidates) tied.push_back(rows[row]);
  tied.front().Data.GroupNumber = 1;
  for (std::size_t i = 1; i < tied.size(); ++i) tied[i].Data.GroupNumber = 0;
  return candidates[ChooseKeptRows(tied, rules.others).front()];
}

}  // namespace

std::optional<PictureKeepRules> ParsePictureKeepRules(std::string_view text, std::string& error) {
  PictureKeepRules rules;
  while (true) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view item = text.substr(0, comma);
    const auto word = std::find_if(std::begin(kPictureWords), std::end(kPictureWords),
                                   [&](const auto& entry) { return entry.second == item; });
    if (word == std::end(kPictureWords)) break;
    rules.picture.push_back(word->first);
    if (comma == text.size()) return rules;
    text.remove_prefix(comma + 1);
  }
  std::optional<SelectionRules> others = ParseSelectionRules(text, error);
  if (!others) {
    for (const auto& [kind, word] : kPictureWords) {
      if (text.find(word) != std::string_view::npos)
        error = "\"" + std::string(word) + "\" must come before the other rules";
    }
    return std::nullopt;
  }
  rules.others = std::move(*others);
  return rules;
}

RuleMarkCount MarkPicturesByRules(DuplicateFileList& rows, std::span<const PictureFacts> facts,
                                  const PictureKeepRules& rules, const ProtectedFolders& protected_folders) {
  RuleMarkCount count;
  if (facts.size() != rows.size()) return count;
  for (const GroupRun& run : DuplicateGroupRuns(rows)) {
    if (run.first == run.end) continue;
    const std::size_t kept = KeptRow(rows, facts, run, rules, protected_folders);
    for (std::size_t i = run.first; i < run.end; ++i) {
      rows[i].Marked = i != kept && !IsProtectedPath(rows[i].Data.FullPath, protected_folders);
      if (!rows[i].Marked) continue;
      ++count.files;
      count.bytes += static_cast<std::uint64_t>(rows[i].Data.Size);
    }
  }
  return count;
}

}  // namespace orvalin
