#include "results/kept_copy_check.h"

#include <cmath>
#include <optional>

#include "platform/file_compare.h"
#include "platform/physical_file.h"

namespace orvalin {

namespace {

// A file time the search recorded and the one on disk now are one time when
// they lie within a second of each other (the record went through a
// floating-point date-time).
constexpr DateTime kOneSecond = 1.0 / 86400.0;

bool ChangedSinceSearch(const KeptCopyCandidate& candidate, const PhysicalFile& now) {
  if (now.size != candidate.size) return true;
  if (candidate.write_time == 0) return false;
  const DateTime modified = UnixToLocalDateTime(now.modified_seconds, now.modified_nanoseconds);
  return std::fabs(modified - candidate.write_time) > kOneSecond;
}

// How close a failed candidate came: the higher, the more telling its problem.
int Closeness(KeptCopyProblem problem) {
  switch (problem) {
    case KeptCopyProblem::kNone:
      return 4;
    case KeptCopyProblem::kKeptCopyChanged:
    case KeptCopyProblem::kDiffersAfterComparedPart:
      return 3;
    case KeptCopyProblem::kSameFileAsKeptCopy:
      return 2;
    case KeptCopyProblem::kNoKeptCopyLeft:
      return 1;
  }
  return 0;
}

KeptCopyProblem CheckCandidate(const std::string& path, const PhysicalFile& marked,
                               const KeptCopyCandidate& candidate, bool compare_contents) {
  const std::optional<PhysicalFile> kept = StatRegularFile(candidate.path);
  if (!kept) return KeptCopyProblem::kNoKeptCopyLeft;
  if (kept->SameFileAs(marked)) return KeptCopyProblem::kSameFileAsKeptCopy;
  if (!compare_contents) return KeptCopyProblem::kNone;
  const ContentComparison comparison = CompareFileContents(path, candidate.path);
  if (comparison.match == ContentMatch::kSame) return KeptCopyProblem::kNone;
  if (comparison.match == ContentMatch::kUnreadable) return KeptCopyProblem::kNoKeptCopyLeft;
  // Equal in what the search compared, unequal now: either the kept copy was
  // edited since, or the search compared only a first part.
  return ChangedSinceSearch(candidate, *kept) ? KeptCopyProblem::kKeptCopyChanged
                                              : KeptCopyProblem::kDiffersAfterComparedPart;
}

}  // namespace

std::string_view KeptCopyProblemText(KeptCopyProblem problem) {
  switch (problem) {
    case KeptCopyProblem::kNone:
      return "";
    case KeptCopyProblem::kNoKeptCopyLeft:
      return "no kept copy left";
    case KeptCopyProblem::kSameFileAsKeptCopy:
      return "same file as the kept copy";
    case KeptCopyProblem::kKeptCopyChanged:
      return "kept copy changed";
    case KeptCopyProblem::kDiffersAfterComparedPart:
      return "differs after the compared part";
  }
  return "";
}

KeptCopyVerdict VerifyKeptCopy(const std::string& path, const RemovalCheck& check,
                               const std::function<bool(const std::string&)>& being_removed) {
  KeptCopyVerdict verdict;
  const std::optional<PhysicalFile> marked = StatRegularFile(path);
  if (!marked) return verdict;
  for (const KeptCopyCandidate& candidate : check.candidates) {
    if (candidate.path == path || (being_removed && being_removed(candidate.path))) continue;
    const KeptCopyProblem problem = CheckCandidate(path, *marked, candidate, check.compare_contents);
    if (problem == KeptCopyProblem::kNone) return {KeptCopyProblem::kNone, candidate.path};
    if (Closeness(problem) > Closeness(verdict.problem)) verdict.problem = problem;
  }
  return verdict;
}

}  // namespace orvalin
