/*
 * Runs one removing operation over the marked rows of the duplicates list through a
 * BulkFileCommand and its worker, then turns the worker's results into a per-file report. Rows
 * already deleted, moved or linked are unticked before the worker is made and are skipped again
 * when the report is built, so the report and the results follow the same rows in list order.
 */
#include "results/marked_operation.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/file_ops.h"
#include "results/bulk_file_command.h"

namespace orvalin {

bool MarkedOperationReport::AllDone() const {
  // True also when the report lists no files.
  return std::all_of(files.begin(), files.end(), [](const MarkedFileOutcome& file) { return file.done; });
}

MarkedOperationReport ApplyToMarkedDuplicates(SearchFileList& searched, DuplicateFileList& duplicates,
                                              FileOperationKind kind, const RemovalSettings& settings,
                                              bool dry_run, std::optional<TrashSettings> trash,
                                              LinkChoices links, OperationJournal& journal,
                                              const std::function<bool()>& should_stop) {
  MarkedOperationReport report;
  BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, kind, OperationRows::kMarked);
  command.SetRemovalSettings(settings);
  // Rows already dealt with by an earlier operation stay out.
  for (std::size_t i = 0; i < command.Entries().size(); ++i) {
    const TDuplicateFilesData& data = duplicates[command.Entries()[i].row].Data;
    if (data.Deleted || data.Moved || data.Linked) command.SetTicked(i, false);
  }
  auto worker = command.MakeWorker({}, std::move(trash));
  worker->SetDryRun(dry_run);
  worker->SetLinkChoices(links);
  // The caller already holds the operation lock, so the worker is told not to wait for it.
  worker->SetLockWait(LockWait::kHeldByCaller);
  worker->SetJournal(journal);
  if (!should_stop) {
    worker->Run();
  } else {
    // On its own thread, so a stop request is seen between two files.
    worker->Start();
    // Polled every 20 ms; Cancel is called on every poll for as long as should_stop keeps
    // answering true.
    while (!worker->Finished()) {
      if (should_stop()) worker->Cancel();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker->Wait();
  }

  std::size_t next_result = 0;
  const std::vector<FileOperationResult>& results = worker->Results();
  for (const DuplicateFileRow& row : duplicates) {
    const TDuplicateFilesData& data = row.Data;
    if (!row.Marked || data.Deleted || data.Moved || data.Linked) continue;
    MarkedFileOutcome outcome{data.FullPath.str(), false, {}};
    // Results are matched in order: a row whose path is not the source of the next result gets "no
    // such file" and does not move the cursor.
    if (next_result < results.size() && results[next_result].source == data.FullPath) {
      const FileOperationResult& result = results[next_result++];
      outcome.done = result.outcome == FileOutcome::kDone;
      if (result.outcome == FileOutcome::kMissing) {
        outcome.reason = "no such file";
      } else if (!outcome.done) {
        // A failure that carries no message reads "not run".
        outcome.reason = result.error.empty() ? "not run" : result.error;
      }
    } else {
      outcome.reason = "no such file";
    }
    report.files.push_back(std::move(outcome));
  }
  // In a dry run the command is cancelled rather than finished, so the rows keep their statuses.
  if (dry_run) {
    command.Cancel();
  } else {
    command.Finish(*worker);
  }
  return report;
}

}  // namespace orvalin
