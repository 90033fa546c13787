// Selection rules of the similarity searches: rules that read the facts kept
// beside the rows (a picture's size, a recording's format and bitrate) come
// first in a rule list; the list's other rules (results/selection_rules.h)
// break their ties, and protected and removed files are treated as
// MarkByRules treats them. Each search names its own fact rules.
// Plain functions; no shared state.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/protected_folders.h"
#include "results/selection_rules.h"

namespace orvalin {

// A fact rule's score of a row; smaller is better, compared in order.
using FactScore = std::function<std::array<double, 3>(std::size_t row)>;

// Marks every row but the kept one and the protected ones in each group of
// `rows` and unmarks those: the fact rules in order, then `others`.
RuleMarkCount MarkByFactScores(DuplicateFileList& rows, std::span<const FactScore> scores,
                               const SelectionRules& others, const ProtectedFolders& protected_folders = {});

// A comma list whose leading items are words of `words` (their indexes, in
// order), then anything ParseSelectionRules takes. On failure `error` says why.
struct FactWordsAndRules {
  std::vector<std::size_t> words;
  SelectionRules others;
};
std::optional<FactWordsAndRules> ParseFactWordsThenRules(std::string_view text,
                                                         std::span<const std::string_view> words,
                                                         std::string& error);

}  // namespace orvalin
