// Selection rules for music groups: "best-quality" keeps a lossless file
// before a lossy one, then the highest bitrate, then the longest
// (MusicQualityBefore). It reads the facts beside the rows, so it comes first
// in a rule list; the list's other rules break its ties (similar/keep_by_facts.h).
// Plain functions; no shared state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/protected_folders.h"
#include "results/selection_rules.h"
#include "similar/music_grouping.h"

namespace orvalin {

enum class MusicRuleKind { kBestQuality };

struct MusicKeepRules {
  std::vector<MusicRuleKind> music;  // applied first, in order
  SelectionRules others;             // then these
  bool operator==(const MusicKeepRules&) const = default;
};

// A comma list such as "best-quality,newest". On failure `error` says why.
std::optional<MusicKeepRules> ParseMusicKeepRules(std::string_view text, std::string& error);

// Marks every row but the kept one and the protected ones in each group of
// `rows` (with `facts` parallel to them) and unmarks those.
RuleMarkCount MarkMusicByRules(DuplicateFileList& rows, std::span<const MusicFacts> facts,
                               const MusicKeepRules& rules, const ProtectedFolders& protected_folders = {});

}  // namespace orvalin
