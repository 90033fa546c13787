/*
 * Picks one row to keep in each duplicate group: the group's rows are narrowed first to the best
 * liveness tier, then score by score, and any tie left goes to the list rules. MarkByFactScores
 * marks the other rows, and ParseFactWordsThenRules splits a rule list into its leading fact words
 * and the text ParseSelectionRules reads.
 */
#include "similar/keep_by_facts.h"

#include <algorithm>

#include "results/group_navigation.h"

namespace orvalin {
namespace {

std::size_t KeptRow(const DuplicateFileList& rows, std::span<const FactScore> scores, const GroupRun& run,
                    const SelectionRules& others, const ProtectedFolders& protected_folders) {
  // The tiers MarkByRules keeps from: live protected files, live files, any.
  std::vector<std::size_t> live_protected, live, all;
  for (std::size_t i = run.first; i < run.end; ++i) {
    const TDuplicateFilesData& data = rows[i].Data;
    const bool is_live = !data.Deleted && !data.Moved;
    if (is_live && IsProtectedPath(data.FullPath, protected_folders)) live_protected.push_back(i);
    if (is_live) live.push_back(i);
    all.push_back(i);
  }
  // `all` holds every row of the run, so a non-empty run always leaves a candidate and min_element
  // below never returns end.
  std::vector<std::size_t> candidates = !live_protected.empty() ? live_protected : !live.empty() ? live : all;
  for (const FactScore& score : scores) {
    const auto best = std::min_element(candidates.begin(), candidates.end(),
                                       [&](std::size_t a, std::size_t b) { return score(a) < score(b); });
    const auto best_score = score(*best);
    // Every row equal to the best score in all three places survives, so ties pass on to the next
    // score; with no scores the tier stays whole.
    std::erase_if(candidates, [&](std::size_t row) { return score(row) != best_score; });
  }
  // Candidates keep run order, so with no list rules the lowest tied row wins.
  if (candidates.size() == 1 || others.empty()) return candidates.front();
  // The list rules choose among the tied rows, given as a group of their own.
  DuplicateFileList tied;
  for (const std::size_t row : candidates) tied.push_back(rows[row]);
  // Only the first tied row carries group number 1 and the rest 0; ChooseKeptRows answers with
  // indexes into `tied`, mapped back through `candidates`.
  tied.front().Data.GroupNumber = 1;
  for (std::size_t i = 1; i < tied.size(); ++i) tied[i].Data.GroupNumber = 0;
  return candidates[ChooseKeptRows(tied, others).front()];
}

}  // namespace

RuleMarkCount MarkByFactScores(DuplicateFileList& rows, std::span<const FactScore> scores,
                               const SelectionRules& others, const ProtectedFolders& protected_folders) {
  RuleMarkCount count;
  for (const GroupRun& run : DuplicateGroupRuns(rows)) {
    if (run.first == run.end) continue;
    const std::size_t kept = KeptRow(rows, scores, run, others, protected_folders);
    for (std::size_t i = run.first; i < run.end; ++i) {
      // Protected rows are never marked, even when not kept, and only marked rows add to the file
      // and byte counts.
      rows[i].Marked = i != kept && !IsProtectedPath(rows[i].Data.FullPath, protected_folders);
      if (!rows[i].Marked) continue;
      ++count.files;
      count.bytes += static_cast<std::uint64_t>(rows[i].Data.Size);
    }
  }
  return count;
}

std::optional<FactWordsAndRules> ParseFactWordsThenRules(std::string_view text,
                                                         std::span<const std::string_view> words,
                                                         std::string& error) {
  FactWordsAndRules rules;
  while (true) {
    // A missing comma gives npos, clamped to the end so the last item is the whole rest.
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view item = text.substr(0, comma);
    const auto word = std::find(words.begin(), words.end(), item);
    if (word == words.end()) break;
    rules.words.push_back(static_cast<std::size_t>(word - words.begin()));
    // A list of fact words alone returns with default list rules. Example: "best-quality,newest"
    // with words {"best-quality"} gives words {0} and hands "newest" on; a trailing comma hands on
    // an empty text.
    if (comma == text.size()) return rules;
    text.remove_prefix(comma + 1);
  }
  std::optional<SelectionRules> others = ParseSelectionRules(text, error);
  if (!others) {
    // A fact word found anywhere in the rest, as in "newest,best-quality", replaces the parser's
    // error; the last such word sets it.
    for (const std::string_view word : words) {
      if (text.find(word) != std::string_view::npos)
        error = "\"" + std::string(word) + "\" must come before the other rules";
    }
    return std::nullopt;
  }
  rules.others = std::move(*others);
  return rules;
}

}  // namespace orvalin
