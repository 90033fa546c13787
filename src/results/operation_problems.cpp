/*
 * Turns per-file operation results into a reason for each file and one summary of the files that
 * were not done.
 */
#include "results/operation_problems.h"

namespace orvalin {

std::string OutcomeText(const FileOperationResult& result) {
  switch (result.outcome) {
    case FileOutcome::kMissing:
      return "The file no longer exists";
    case FileOutcome::kNotRun:
      return "Not handled: the operation was stopped";
    case FileOutcome::kFailed:
      return result.error;
    case FileOutcome::kSkipped:
      return "Skipped: " + result.error;
    case FileOutcome::kDone:
      break;
  }
  // kDone, and any value outside the listed cases, gives an empty string.
  return {};
}

OperationProblems SummarizeProblems(const std::vector<FileOperationResult>& results) {
  OperationProblems problems;
  for (const FileOperationResult& result : results) {
    if (result.outcome == FileOutcome::kDone) continue;
    ++problems.count;
    problems.text += result.source + "\n    " + OutcomeText(result) + "\n";
  }
  // The title is set only when something was not done; one such file among 3 results gives "1 of 3
  // file(s) could not be handled:".
  if (problems.count > 0)
    problems.title = std::to_string(problems.count) + " of " + std::to_string(results.size()) +
                     " file(s) could not be handled:";
  return problems;
}

}  // namespace orvalin
