// The check made right before a file of a duplicate group is removed or
// replaced: some other copy of the group must stay. A kept copy is a row of
// the same group that is not marked and not being removed by the operation,
// whose file exists now and is another physical file (device and inode).
// When the group was found by contents, the kept copy must also hold the same
// bytes over the whole file, not only the part the search compared.
//
// The check reads the disk as it is at that moment: a kept copy that vanished,
// was edited, or is only another name of the marked file is caught. Nothing
// is removed on a guess. Thread-safe; no shared state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"

namespace orvalin {

enum class KeptCopyProblem {
  kNone,
  kNoKeptCopyLeft,
  kSameFileAsKeptCopy,
  kKeptCopyChanged,
  kDiffersAfterComparedPart,
};

// "no kept copy left", "same file as the kept copy", ...; "" for kNone.
std::string_view KeptCopyProblemText(KeptCopyProblem problem);

// A row that may serve as the kept copy, with what the search saw of it.
struct KeptCopyCandidate {
  std::string path;
  std::int64_t size = 0;
  DateTime write_time = 0;  // 0: not known
};

struct RemovalCheck {
  std::vector<KeptCopyCandidate> candidates;  // in list order
  bool compare_contents = false;
};

struct KeptCopyVerdict {
  KeptCopyProblem problem = KeptCopyProblem::kNoKeptCopyLeft;
  std::string kept_path;  // the copy that stays, when problem is kNone
};

// Checks `path` against the candidates in order and takes the first that
// passes. `being_removed` says whether a candidate's path is itself going in
// this operation (pending or done). When none passes, the problem is that of
// the candidate that came closest.
KeptCopyVerdict VerifyKeptCopy(const std::string& path, const RemovalCheck& check,
                               const std::function<bool(const std::string&)>& being_removed);

}  // namespace orvalin
