/*
 * Parses picture rule words ahead of the general selection rules, and turns each picture rule into
 * a per-row score that MarkByFactScores compares within each group. Scores read the PictureFacts
 * list, which must be parallel to the rows.
 */
#include "similar/picture_keep_rules.h"

#include <iterator>

#include "similar/keep_by_facts.h"

namespace orvalin {
namespace {

// In the order of PictureRuleKind.
constexpr std::string_view kPictureWords[] = {"largest-picture", "best-format"};

}  // namespace

std::optional<PictureKeepRules> ParsePictureKeepRules(std::string_view text, std::string& error) {
  std::optional<FactWordsAndRules> parsed = ParseFactWordsThenRules(text, kPictureWords, error);
  if (!parsed) return std::nullopt;
  PictureKeepRules rules;
  // The parser returns positions in kPictureWords, which follow the order of PictureRuleKind, so
  // each position casts straight to its kind.
  for (const std::size_t word : parsed->words) rules.picture.push_back(static_cast<PictureRuleKind>(word));
  rules.others = std::move(parsed->others);
  return rules;
}

RuleMarkCount MarkPicturesByRules(DuplicateFileList& rows, std::span<const PictureFacts> facts,
                                  const PictureKeepRules& rules, const ProtectedFolders& protected_folders) {
  // Facts not parallel to the rows mark nothing and return an empty count.
  if (facts.size() != rows.size()) return {};
  std::vector<FactScore> scores;
  for (const PictureRuleKind kind : rules.picture) {
    scores.push_back([&rows, facts, kind](std::size_t row) -> std::array<double, 3> {
      const PictureFacts& fact = facts[row];
      const double pixels = static_cast<double>(fact.Width) * fact.Height;
      const auto bytes = static_cast<double>(rows[row].Data.Size);
      // Negated so that more pixels, then more bytes, give a smaller score: 12,000,000 pixels in
      // 3,000,000 bytes scores {-12000000, -3000000, 0}.
      if (kind == PictureRuleKind::kLargestPicture) return {-pixels, -bytes, 0};
      // Format rank first, then negated bytes per pixel: 6,000,000 bytes over 12,000,000 pixels
      // gives -0.5; a zero-pixel row gets 0 instead of dividing by zero.
      return {static_cast<double>(PictureFormatRank(fact.Format)), pixels > 0 ? -bytes / pixels : 0, 0};
    });
  }
  return MarkByFactScores(rows, scores, rules.others, protected_folders);
}

}  // namespace orvalin
