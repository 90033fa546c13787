/*
 * Tests SummarizeProblems, which lists each result that is not kDone as its path plus an indented
 * reason. Reasons are the stored error for a failure and fixed texts for a missing file or one
 * never run. The title counts problems against all results, and everything is empty when nothing
 * failed.
 */
#include "results/operation_problems.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(OperationProblems, ListsEveryFileNotDoneWithItsReason) {
  const std::vector<FileOperationResult> results = {
      {"/a", "/t/a", FileOutcome::kDone, {}},
      {"/b", {}, FileOutcome::kFailed, "Permission denied"},
      {"/c", {}, FileOutcome::kMissing, {}},
      {"/d", {}, FileOutcome::kNotRun, {}},
  };
  const OperationProblems problems = SummarizeProblems(results);
  EXPECT_EQ(problems.count, 3u);
  EXPECT_EQ(problems.title, "3 of 4 file(s) could not be handled:");
  EXPECT_EQ(problems.text,
            "/b\n    Permission denied\n"
            "/c\n    The file no longer exists\n"
            "/d\n    Not handled: the operation was stopped\n");

  const OperationProblems none = SummarizeProblems({results[0]});
  EXPECT_EQ(none.count, 0u);
  EXPECT_EQ(none.title, "");
  EXPECT_EQ(none.text, "");
}

}  // namespace
}  // namespace orvalin
