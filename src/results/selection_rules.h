// Selection rules: an ordered list of preferences that chooses, in each
// duplicate group, the one file to keep; every other row of the group gets
// marked and the kept row unmarked. A rule that ties passes the choice to the
// next rule; a tie after the last rule goes to the row first in the list.
//
// Protected files are never marked; a group holding protected files keeps
// one of them (the rules choose which). Rows whose files were deleted or
// moved are kept only when the group has nothing else.
// A command takes only the groups of its scope (the groups a filtered list
// shows); the others keep their marks.
// Plain functions over the caller's rows; no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_table.h"
#include "results/protected_folders.h"
#include "results/row_scope.h"
#include "search/file_records.h"

namespace orvalin {

enum class SelectionRuleKind {
  kNewest,        // latest modification time
  kOldest,        // earliest modification time
  kShortestPath,  // fewest bytes in the full path
  kLongestPath,
  kShallowest,  // fewest folders above the file
  kDeepest,
  kInFolder,       // inside `folder`
  kOutsideFolder,  // outside `folder`
  kOriginalName,   // a name that does not look like a copy
  kFirstInList,    // what Mark Dupes keeps
};

struct SelectionRule {
  SelectionRuleKind kind = SelectionRuleKind::kFirstInList;
  std::string folder;  // kInFolder and kOutsideFolder only
  bool operator==(const SelectionRule&) const = default;
};
using SelectionRules = std::vector<SelectionRule>;

// One rule as a word: "newest", "oldest", "shortest-path", "longest-path",
// "shallowest", "deepest", "in:FOLDER", "not-in:FOLDER", "original-name",
// "first". Parsing refuses anything else and an empty folder.
std::string SelectionRuleText(const SelectionRule& rule);
std::optional<SelectionRule> ParseSelectionRule(std::string_view text);

// A comma list of rule words. On failure `error` names the item refused.
// Adds `rule` where it takes effect: before a "first" rule, since no rule
// after that one ever decides anything. Returns where it went.
std::size_t AddSelectionRule(SelectionRules& rules, SelectionRule rule);

// The rules saved as `text`, or "first" when it holds none that parse.
SelectionRules SelectionRulesOrFirst(std::string_view text);

// What a finished search leaves marked: the marks of `rules` (the list the
// user sees named above the results), or no mark at all when `mark` is off.
void MarkAfterSearch(DuplicateFileList& rows, const SelectionRules& rules, bool mark,
                     const ProtectedFolders& protected_folders);

// Gives the folders of in: and not-in: rules their canonical spelling; a
// folder that does not exist goes to `missing` (its rule stays as given).
void ResolveRuleFolders(SelectionRules& rules, std::vector<std::string>& missing);

std::optional<SelectionRules> ParseSelectionRules(std::string_view text, std::string& error);
std::string SelectionRulesText(const SelectionRules& rules);

// The row each duplicate group keeps, one per group in list order.
std::vector<std::size_t> ChooseKeptRows(const DuplicateFileList& rows, const SelectionRules& rules,
                                        const ProtectedFolders& protected_folders = {},
                                        const RowScope& scope = {});

struct RuleMarkCount {
  std::size_t files = 0;
  std::uint64_t bytes = 0;
  bool operator==(const RuleMarkCount&) const = default;
};

// The files and bytes MarkByRules would mark, for the dialog to show first.
RuleMarkCount CountRuleMarks(const DuplicateFileList& rows, const SelectionRules& rules,
                             const ProtectedFolders& protected_folders = {}, const RowScope& scope = {});
// "3 file(s) ( 12 KB) would be marked" in the language of `texts`; whole KB, rounded down.
std::string RuleMarkCountText(const RuleMarkCount& count, const LanguageTable& texts);

// Marks every row but the kept one and the protected ones in each group and
// unmarks those. Returns what is marked afterwards.
RuleMarkCount MarkByRules(DuplicateFileList& rows, const SelectionRules& rules,
                          const ProtectedFolders& protected_folders = {}, const RowScope& scope = {});

}  // namespace orvalin
