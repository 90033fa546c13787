// What the window after a delete, copy or move lists: every file the
// operation did not handle, with the reason, under a title that counts them.
#pragma once

#include <string>
#include <vector>

#include "results/file_operation_worker.h"

namespace orvalin {

struct OperationProblems {
  std::size_t count = 0;  // 0: every file was handled, nothing to show
  std::string title;      // "2 of 5 file(s) could not be handled:"
  std::string text;       // per file: its path, then the reason on an indented line
};

// Why a file was not handled; "" for kDone.
std::string OutcomeText(const FileOperationResult& result);

OperationProblems SummarizeProblems(const std::vector<FileOperationResult>& results);

}  // namespace orvalin
