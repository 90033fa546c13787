#include "results/removal_plan.h"

#include "results/group_navigation.h"
#include "results/path_index.h"
#include "search/duplicate_grouping.h"

namespace orvalin {

RemovalPlan::RemovalPlan(const DuplicateFileList& duplicates, const std::vector<std::string>& going,
                         const RemovalSettings& settings)
    : protected_folders_(settings.protected_folders) {
  const PathIndex index(duplicates);
  const std::vector<GroupRun> runs = DuplicateGroupRuns(duplicates);
  std::vector<std::size_t> run_of_row(duplicates.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = runs[r].first; i < runs[r].end; ++i) run_of_row[i] = r;
  }
  for (const std::string& path : going) {
    const std::optional<std::size_t> row = index.First(path);
    if (!row || checks_.contains(path)) continue;
    const GroupRun& run = runs[run_of_row[*row]];
    RemovalCheck check;
    check.compare_contents =
        settings.verify_contents && IsComparableContentKey(duplicates[*row].Data.ContentKey);
    for (std::size_t i = run.first; i < run.end; ++i) {
      const DuplicateFileRow& other = duplicates[i];
      if (i == *row || other.Marked || other.Data.FullPath == path) continue;
      check.candidates.push_back({other.Data.FullPath.str(), other.Data.Size, other.Data.WriteTime});
    }
    checks_.emplace(path, std::move(check));
  }
}

const RemovalCheck* RemovalPlan::CheckFor(const std::string& path) const {
  const auto found = checks_.find(path);
  return found == checks_.end() ? nullptr : &found->second;
}

RemovalPlan::Decision RemovalPlan::Decide(
    const std::string& path, bool needs_kept_copy,
    const std::function<bool(const std::string&)>& being_removed) const {
  Decision decision;
  if (IsProtected(path)) {
    decision.reason = kProtectedReason;
    return decision;
  }
  const RemovalCheck* check = CheckFor(path);
  if (!check) {
    decision.allowed = !needs_kept_copy;
    if (needs_kept_copy) decision.reason = KeptCopyProblemText(KeptCopyProblem::kNoKeptCopyLeft);
    return decision;
  }
  const KeptCopyVerdict verdict = VerifyKeptCopy(path, *check, being_removed);
  decision.allowed = verdict.problem == KeptCopyProblem::kNone;
  decision.reason = KeptCopyProblemText(verdict.problem);
  decision.kept_path = verdict.kept_path;
  return decision;
}

}  // namespace orvalin
