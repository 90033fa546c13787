/*
 * Builds a kept-copy check for each path going in an operation and decides, file by file, whether
 * it may be removed or replaced. Decide refuses protected files first, then unproven groups where
 * they are not allowed, and otherwise leaves the verdict to VerifyKeptCopyOf.
 */
#include "results/removal_plan.h"

#include "results/group_navigation.h"
#include "results/path_index.h"
#include "search/duplicate_grouping.h"

namespace orvalin {

namespace {

RecordedFile Recorded(const TDuplicateFilesData& data) {
  return {data.FullPath.str(), data.Size, data.WriteTime, static_cast<std::uint64_t>(data.Device),
          data.Inode};
}

}  // namespace

RemovalPlan::RemovalPlan(const DuplicateFileList& duplicates, const std::vector<std::string>& going,
                         const RemovalSettings& settings)
    : protected_set_(settings.protected_folders), allow_unproven_(settings.allow_unproven) {
  const PathIndex index(duplicates);
  const std::vector<GroupRun> runs = DuplicateGroupRuns(duplicates);
  std::vector<std::size_t> run_of_row(duplicates.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    // Maps every row to the index of its group run, so a path's row finds its run in one step.
    for (std::size_t i = runs[r].first; i < runs[r].end; ++i) run_of_row[i] = r;
  }
  for (const std::string& path : going) {
    const std::optional<std::size_t> row = index.First(path);
    // Paths not in the list, and repeats within going, are skipped; a repeated path keeps its
    // first check.
    if (!row || checks_.contains(path)) continue;
    const GroupRun& run = runs[run_of_row[*row]];
    const TDuplicateFilesData& data = duplicates[*row].Data;
    RemovalCheck check;
    check.marked = Recorded(data);
    // With compared_bytes 4096, a 10000-byte file makes a prefix group. A value of 0 never makes
    // one, and a negative value always does.
    check.prefix_group =
        settings.compared_bytes < 0 || (settings.compared_bytes > 0 && data.Size > settings.compared_bytes);
    const bool by_contents = IsComparableContentKey(data.ContentKey);
    // Without a comparison now, only a digest of the whole file proves the group.
    const bool proven = by_contents && (settings.verify_contents || !check.prefix_group);
    check.compare_contents = by_contents && settings.verify_contents;
    check.check_records = !check.compare_contents;
    for (std::size_t i = run.first; i < run.end; ++i) {
      const DuplicateFileRow& other = duplicates[i];
      // The file's own row, marked rows and any other row with the same path are left out, so no
      // candidate carries the marked path.
      if (i == *row || other.Marked || other.Data.FullPath == path) continue;
      check.candidates.push_back(Recorded(other.Data));
    }
    checks_.emplace(path, std::move(check));
    if (!proven) unproven_.insert(path);
  }
}

const RemovalCheck* RemovalPlan::CheckFor(const std::string& path) const {
  const auto found = checks_.find(path);
  return found == checks_.end() ? nullptr : &found->second;
}

RemovalPlan::Decision RemovalPlan::Decide(const AnchoredEntry& marked, int marked_file,
                                          const FileIdentity& identity, bool is_link,
                                          const std::function<bool(const std::string&)>& being_removed,
                                          HeldKeptCopy* held) const {
  Decision decision;
  auto refuse = [&decision](KeptCopyProblem problem) {
    decision.problem = problem;
    decision.reason = KeptCopyProblemText(problem);
    return decision;
  };
  if (IsProtected(marked.path())) {
    decision.is_protected = true;
    decision.reason = kProtectedReason;
    return decision;
  }
  const RemovalCheck* check = CheckFor(marked.path());
  if (!check) {
    // A path the plan has no check for may be removed outright. A link, however, needs a kept copy
    // to point to, so it is refused.
    if (is_link) return refuse(KeptCopyProblem::kNoKeptCopyLeft);
    decision.allowed = true;
    return decision;
  }
  // For an unproven group, a link is always refused, and other operations are refused unless the
  // settings allow unproven groups.
  if (unproven_.contains(marked.path()) && (is_link || !allow_unproven_))
    return refuse(KeptCopyProblem::kNotProvenIdentical);
  const KeptCopyVerdict verdict =
      VerifyKeptCopyOf(marked, marked_file, identity, *check, being_removed, held);
  if (verdict.problem != KeptCopyProblem::kNone) return refuse(verdict.problem);
  decision.allowed = true;
  decision.kept_path = verdict.kept_path;
  return decision;
}

RemovalPlan::Decision RemovalPlan::Decide(
    const std::string& path, bool needs_kept_copy,
    const std::function<bool(const std::string&)>& being_removed) const {
  AnchoredEntry marked;
  UniqueFd file;
  FileIdentity identity;
  // Failing to open either the entry or the file for reading is reported as "no such file" with
  // kNoKeptCopyLeft.
  if (AnchoredEntry::Open(path, marked) || marked.OpenForReading(file, &identity)) {
    Decision decision;
    decision.problem = KeptCopyProblem::kNoKeptCopyLeft;
    decision.reason = "no such file";
    return decision;
  }
  // needs_kept_copy takes the place of is_link, and no kept copy is held open.
  return Decide(marked, file.get(), identity, needs_kept_copy, being_removed, nullptr);
}

}  // namespace orvalin
