/*
 * Ties the music rule word to the shared fact-rule parser and marker, scoring each row by
 * MusicQualityScore of the facts beside it.
 */
#include "similar/music_keep_rules.h"

#include "similar/keep_by_facts.h"

namespace orvalin {
namespace {

// In the order of MusicRuleKind.
constexpr std::string_view kMusicWords[] = {"best-quality"};

}  // namespace

std::optional<MusicKeepRules> ParseMusicKeepRules(std::string_view text, std::string& error) {
  std::optional<FactWordsAndRules> parsed = ParseFactWordsThenRules(text, kMusicWords, error);
  if (!parsed) return std::nullopt;
  MusicKeepRules rules;
  // Word indexes map onto MusicRuleKind in kMusicWords order; a repeated word adds the rule again.
  for (const std::size_t word : parsed->words) rules.music.push_back(static_cast<MusicRuleKind>(word));
  rules.others = std::move(parsed->others);
  return rules;
}

RuleMarkCount MarkMusicByRules(DuplicateFileList& rows, std::span<const MusicFacts> facts,
                               const MusicKeepRules& rules, const ProtectedFolders& protected_folders) {
  // Facts that are not one per row leave every row as it was and count nothing.
  if (facts.size() != rows.size()) return {};
  std::vector<FactScore> scores;
  for (std::size_t i = 0; i < rules.music.size(); ++i) {
    scores.push_back([facts](std::size_t row) { return MusicQualityScore(facts[row]); });
  }
  return MarkByFactScores(rows, scores, rules.others, protected_folders);
}

}  // namespace orvalin
