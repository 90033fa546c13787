// Selection rules for picture groups: "largest-picture" keeps the file with
// the most pixels (then the largest file), "best-format" a file stored
// without loss or as a camera writes it before one converted for the web
// (PictureFormatRank, then the most bytes per pixel: the least recompressed).
// They read the facts beside the rows, so they come first in a rule list;
// the list's other rules (results/selection_rules.h) break their ties, and
// protected and removed files are treated as MarkByRules treats them.
// Plain functions; no shared state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/protected_folders.h"
#include "results/selection_rules.h"
#include "similar/picture_grouping.h"

namespace orvalin {

enum class PictureRuleKind { kLargestPicture, kBestFormat };

struct PictureKeepRules {
  std::vector<PictureRuleKind> picture;  // applied first, in order
  SelectionRules others;                 // then these
  bool operator==(const PictureKeepRules&) const = default;
};

// A comma list such as "largest-picture,best-format,newest": picture words
// first, then any words ParseSelectionRules takes. On failure `error` says why.
std::optional<PictureKeepRules> ParsePictureKeepRules(std::string_view text, std::string& error);

// Marks every row but the kept one and the protected ones in each group of
// `rows` (with `facts` parallel to them) and unmarks those.
RuleMarkCount MarkPicturesByRules(DuplicateFileList& rows, std::span<const PictureFacts> facts,
                                  const PictureKeepRules& rules,
                                  const ProtectedFolders& protected_folders = {});

}  // namespace orvalin
