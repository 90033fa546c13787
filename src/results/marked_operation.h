// One removing operation (trash, delete, or a link kind) on the marked rows of
// the duplicates list, run to its end on the calling thread, with the checks
// of the removal plan before each file: what `orvalin-cli apply` does.
//
// Marked rows that already carry a deleted, moved or linked status are done
// and left out; a marked row whose file is gone is reported as skipped. Unless
// it is a dry run, the rows get the statuses of what really happened. The
// caller holds the operation lock (platform/operation_lock.h). Every step is
// recorded in `journal`. When `should_stop` answers true the operation ends
// after the current file; the files not reached are reported as "not run".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/trash.h"
#include "results/file_operation_worker.h"
#include "results/removal_plan.h"
#include "search/file_records.h"

namespace orvalin {

struct MarkedFileOutcome {
  std::string path;
  bool done = false;   // removed or replaced (or, in a dry run, would be)
  std::string reason;  // why not, when not done
};

struct MarkedOperationReport {
  std::vector<MarkedFileOutcome> files;  // in list order
  // Every marked file was handled.
  bool AllDone() const;
};

MarkedOperationReport ApplyToMarkedDuplicates(SearchFileList& searched, DuplicateFileList& duplicates,
                                              FileOperationKind kind, const RemovalSettings& settings,
                                              bool dry_run, std::optional<TrashSettings> trash = std::nullopt,
                                              LinkChoices links = {},
                                              OperationJournal& journal = NullJournal(),
                                              const std::function<bool()>& should_stop = {});

}  // namespace orvalin
