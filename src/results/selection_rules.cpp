/*
 * Converts rule words to and from SelectionRule values, and applies a rule list to the duplicate
 * groups. A RulePass resolves the protected folders and each rule's folder once per pass. Every
 * group run is narrowed to a tier (live protected rows, else live rows, else all rows), and Better
 * picks the winner rule by rule through Score, where smaller wins. ForEachRuleMark reports, for
 * every row of each in-scope group, whether it should be marked. CountRuleMarks tallies those
 * reports and MarkByRules writes them.
 */
#include "results/selection_rules.h"

#include <algorithm>

#include "i18n/text_format.h"
#include "results/copy_name_pattern.h"
#include "results/group_navigation.h"
#include "search/folder_set.h"

namespace orvalin {

namespace {

struct RuleWord {
  SelectionRuleKind kind;
  std::string_view word;
};

// ParseSelectionRule tries these entries in order, and SelectionRuleText uses the first entry of a
// kind; the folder words end in ':' because the folder follows directly.
constexpr RuleWord kWords[] = {
    {SelectionRuleKind::kNewest, "newest"},
    {SelectionRuleKind::kOldest, "oldest"},
    {SelectionRuleKind::kShortestPath, "shortest-path"},
    {SelectionRuleKind::kLongestPath, "longest-path"},
    {SelectionRuleKind::kShallowest, "shallowest"},
    {SelectionRuleKind::kDeepest, "deepest"},
    {SelectionRuleKind::kInFolder, "in:"},
    {SelectionRuleKind::kOutsideFolder, "not-in:"},
    {SelectionRuleKind::kOriginalName, "original-name"},
    {SelectionRuleKind::kFirstInList, "first"},
};

bool TakesFolder(SelectionRuleKind kind) {
  return kind == SelectionRuleKind::kInFolder || kind == SelectionRuleKind::kOutsideFolder;
}

// Counts '/' characters, so "/a/b/f" scores 3.
double Depth(std::string_view path) { return static_cast<double>(std::count(path.begin(), path.end(), '/')); }

// The rules and the folders they name, each resolved once for a whole pass.
struct RulePass {
  RulePass(const SelectionRules& rules, const ProtectedFolders& protected_folders)
      : rules(rules), protected_set(protected_folders) {
    // rule_folders gets exactly one entry per rule, so Score can index it by rule position.
    for (const SelectionRule& rule : rules)
      rule_folders.emplace_back(TakesFolder(rule.kind) ? std::vector<std::string>{rule.folder}
                                                       : std::vector<std::string>{});
  }
  const SelectionRules& rules;
  FolderSet protected_set;
  std::vector<FolderSet> rule_folders;  // one per rule, empty for rules without a folder
};

// Smaller is better.
double Score(const RulePass& pass, std::size_t rule_index, const DuplicateFileList& rows, std::size_t row) {
  const SelectionRule& rule = pass.rules[rule_index];
  const TDuplicateFilesData& data = rows[row].Data;
  // Negating a value turns "larger is better" into "smaller wins"; with newest, write times 100
  // and 200 score -100 and -200, so the later file wins.
  switch (rule.kind) {
    case SelectionRuleKind::kNewest:
      return -data.WriteTime;
    case SelectionRuleKind::kOldest:
      return data.WriteTime;
    case SelectionRuleKind::kShortestPath:
      return static_cast<double>(data.FullPath.size());
    case SelectionRuleKind::kLongestPath:
      return -static_cast<double>(data.FullPath.size());
    case SelectionRuleKind::kShallowest:
      return Depth(data.FullPath);
    case SelectionRuleKind::kDeepest:
      return -Depth(data.FullPath);
    case SelectionRuleKind::kInFolder:
      // A match scores 0 and beats a non-match scoring 1.
      return pass.rule_folders[rule_index].Contains(data.FullPath) ? 0 : 1;
    case SelectionRuleKind::kOutsideFolder:
      return pass.rule_folders[rule_index].Contains(data.FullPath) ? 1 : 0;
    case SelectionRuleKind::kOriginalName:
      // A name that looks like a copy scores 1, so original names win.
      return LooksLikeCopyName(LastPathComponent(data.FullPath)) ? 1 : 0;
    case SelectionRuleKind::kFirstInList:
      // Row indexes never tie, so this rule settles every remaining tie and no rule after it
      // decides anything.
      return static_cast<double>(row);
  }
  return 0;
}

bool Better(const RulePass& pass, const DuplicateFileList& rows, std::size_t a, std::size_t b) {
  for (std::size_t rule = 0; rule < pass.rules.size(); ++rule) {
    const double sa = Score(pass, rule, rows, a), sb = Score(pass, rule, rows, b);
    // The first rule whose scores differ decides; later rules are consulted only on exact ties.
    if (sa != sb) return sa < sb;
  }
  return false;  // a tie keeps the earlier row
}

std::size_t ChooseInRun(const DuplicateFileList& rows, const GroupRun& run, const RulePass& pass) {
  // The first non-empty tier is where the kept file comes from.
  std::vector<std::size_t> live_protected, live, all;
  for (std::size_t i = run.first; i < run.end; ++i) {
    const TDuplicateFilesData& data = rows[i].Data;
    const bool is_live = !data.Deleted && !data.Moved;
    if (is_live && pass.protected_set.Contains(data.FullPath)) live_protected.push_back(i);
    if (is_live) live.push_back(i);
    all.push_back(i);
  }
  // `all` holds every row of the run and the caller skips empty runs, so the chosen tier is never
  // empty for tier.front().
  const std::vector<std::size_t>& tier = !live_protected.empty() ? live_protected
                                         : !live.empty()         ? live
                                                                 : all;
  std::size_t best = tier.front();
  for (std::size_t candidate : tier) {
    // Only a strictly better candidate replaces `best`, so among equals the earliest row stays.
    if (Better(pass, rows, candidate, best)) best = candidate;
  }
  return best;
}

template <class Visit>
void ForEachRuleMark(const DuplicateFileList& rows, const SelectionRules& rules,
                     const ProtectedFolders& protected_folders, const RowScope& scope, Visit visit) {
  const RulePass pass(rules, protected_folders);
  for (const GroupRun& run : DuplicateGroupRuns(rows)) {
    // Scope is tested at the group's first row only, so a group counts as in scope exactly when
    // its first row is.
    if (run.first == run.end || !scope.Contains(run.first)) continue;
    const std::size_t kept = ChooseInRun(rows, run, pass);
    for (std::size_t i = run.first; i < run.end; ++i) {
      // The kept row and every protected row get false, so MarkByRules clears their marks.
      visit(i, i != kept && !pass.protected_set.Contains(rows[i].Data.FullPath));
    }
  }
}

}  // namespace

std::string SelectionRuleText(const SelectionRule& rule) {
  for (const RuleWord& word : kWords) {
    // Only in: and not-in: carry their folder, so {kInFolder, "/data"} becomes "in:/data".
    if (word.kind == rule.kind) return std::string(word.word) + (TakesFolder(rule.kind) ? rule.folder : "");
  }
  return {};
}

std::optional<SelectionRule> ParseSelectionRule(std::string_view text) {
  for (const RuleWord& word : kWords) {
    if (TakesFolder(word.kind)) {
      // Requiring text beyond the prefix refuses a bare "in:"; the folder is the rest of the item
      // as written.
      if (text.starts_with(word.word) && text.size() > word.word.size())
        return SelectionRule{word.kind, std::string(text.substr(word.word.size()))};
    } else if (text == word.word) {
      return SelectionRule{word.kind, {}};
    }
  }
  return std::nullopt;
}

std::size_t AddSelectionRule(SelectionRules& rules, SelectionRule rule) {
  const auto first = std::find_if(rules.begin(), rules.end(), [](const SelectionRule& existing) {
    return existing.kind == SelectionRuleKind::kFirstInList;
  });
  // The index is taken before the insertion, which is the new rule's position: [newest, first]
  // plus oldest gives [newest, oldest, first] and returns 1. With no "first" rule, the new rule
  // goes at the end.
  const auto index = static_cast<std::size_t>(first - rules.begin());
  rules.insert(first, std::move(rule));
  return index;
}

SelectionRules SelectionRulesOrFirst(std::string_view text) {
  std::string error;
  std::optional<SelectionRules> rules = ParseSelectionRules(text, error);
  // Text that fails to parse falls back to keeping the row first in each group.
  if (!rules || rules->empty()) return {{SelectionRuleKind::kFirstInList, {}}};
  return *rules;
}

void MarkAfterSearch(DuplicateFileList& rows, const SelectionRules& rules, bool mark,
                     const ProtectedFolders& protected_folders) {
  if (!mark) {
    // With marking off, every row is unmarked, protected or not.
    for (DuplicateFileRow& row : rows) row.Marked = false;
    return;
  }
  MarkByRules(rows, rules, protected_folders, RowScope{});
}

void ResolveRuleFolders(SelectionRules& rules, std::vector<std::string>& missing) {
  for (SelectionRule& rule : rules) {
    if (!TakesFolder(rule.kind)) continue;
    const std::vector<std::string> resolved = ResolveNamedFolders({rule.folder}, missing);
    // A folder that does not resolve leaves the rule's folder as written.
    if (!resolved.empty()) rule.folder = resolved.front();
  }
}

std::optional<SelectionRules> ParseSelectionRules(std::string_view text, std::string& error) {
  SelectionRules rules;
  std::size_t start = 0;
  // Using <= parses the item after the last comma, so an empty text or a trailing comma yields an
  // empty item, which is refused. Spaces are not trimmed, so "newest, first" fails on " first".
  while (start <= text.size()) {
    // When no comma is found, npos is clamped to the text length so the item runs to the end.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    std::optional<SelectionRule> rule = ParseSelectionRule(item);
    if (!rule) {
      error = "unknown rule \"" + std::string(item) + "\"";
      return std::nullopt;
    }
    rules.push_back(std::move(*rule));
    start = comma + 1;
  }
  return rules;
}

std::string SelectionRulesText(const SelectionRules& rules) {
  std::string text;
  for (const SelectionRule& rule : rules) {
    if (!text.empty()) text += ',';
    text += SelectionRuleText(rule);
  }
  return text;
}

std::vector<std::size_t> ChooseKeptRows(const DuplicateFileList& rows, const SelectionRules& rules,
                                        const ProtectedFolders& protected_folders, const RowScope& scope) {
  std::vector<std::size_t> kept;
  const RulePass pass(rules, protected_folders);
  for (const GroupRun& run : DuplicateGroupRuns(rows)) {
    // One kept row per non-empty group in scope, in group order.
    if (run.first != run.end && scope.Contains(run.first)) kept.push_back(ChooseInRun(rows, run, pass));
  }
  return kept;
}

RuleMarkCount CountRuleMarks(const DuplicateFileList& rows, const SelectionRules& rules,
                             const ProtectedFolders& protected_folders, const RowScope& scope) {
  RuleMarkCount count;
  ForEachRuleMark(rows, rules, protected_folders, scope, [&](std::size_t row, bool marked) {
    if (!marked) return;
    ++count.files;
    count.bytes += static_cast<std::uint64_t>(rows[row].Data.Size);
  });
  return count;
}

RuleMarkCount MarkByRules(DuplicateFileList& rows, const SelectionRules& rules,
                          const ProtectedFolders& protected_folders, const RowScope& scope) {
  // Counting before marking gives the same result as counting after, because scores and visits
  // never read Marked.
  const RuleMarkCount count = CountRuleMarks(rows, rules, protected_folders, scope);
  ForEachRuleMark(rows, rules, protected_folders, scope,
                  [&](std::size_t row, bool marked) { rows[row].Marked = marked; });
  return count;
}

std::string RuleMarkCountText(const RuleMarkCount& count, const LanguageTable& texts) {
  // Integer division rounds down: 2047 bytes shows as 1 KB.
  return FormatText(texts.LookupText(TextId::kFilesRulesWouldMark),
                    {static_cast<long long>(count.files), static_cast<long long>(count.bytes / 1024)});
}

}  // namespace orvalin
