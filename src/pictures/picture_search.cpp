#include "pictures/picture_search.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "search/scan_phase.h"

namespace orvalin {
namespace {

// Files asked of the memory at once.
constexpr std::size_t kRecallBatch = 4096;

struct FileOutcome {
  PictureReadResult result;
  bool recalled = false;
  bool done = false;
};

}  // namespace

PictureSearchResults RunPictureSearch(const PictureSearchOptions& options, SearchMonitor& monitor) {
  PictureSearchResults out;
  RunScanPhase(options.Criteria, out.Files, monitor);
  const SearchFileList& files = out.Files;
  std::vector<FileOutcome> outcomes(files.size());
  monitor.ContentBar.Maximum.store(static_cast<std::int64_t>(files.size()));

  std::vector<std::optional<DigestedFileState>> states(files.size());
  if (options.Memory) {
    for (std::size_t start = 0; start < files.size() && !monitor.Control.ShouldStop();
         start += kRecallBatch) {
      const std::size_t end = std::min(files.size(), start + kRecallBatch);
      std::vector<DigestedFileState> asked;
      std::vector<std::size_t> asked_files;
      for (std::size_t i = start; i < end; ++i) {
        states[i] = ReadDigestedFileState(files[i].Data.FullPath.str());
        if (!states[i]) continue;
        asked.push_back(*states[i]);
        asked_files.push_back(i);
      }
      std::vector<std::optional<PictureReadResult>> answers = options.Memory->Recall(asked);
      for (std::size_t k = 0; k < answers.size(); ++k) {
        if (!answers[k]) continue;
        FileOutcome& outcome = outcomes[asked_files[k]];
        outcome.result = std::move(*answers[k]);
        outcome.recalled = outcome.done = true;
        monitor.ContentBar.Position.fetch_add(1);
      }
    }
  }

  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    while (!monitor.Control.ShouldStop()) {
      const std::size_t i = next.fetch_add(1);
      if (i >= files.size()) return;
      if (outcomes[i].done) continue;
      const std::string path = files[i].Data.FullPath.str();
      monitor.SetCurrentItem(path);
      const std::int64_t started = options.Clock();
      outcomes[i].result = ReadPicture(path);
      outcomes[i].done = true;
      if (options.Memory && states[i]) {
        if (const std::optional<DigestedFileState> after = ReadDigestedFileState(path))
          options.Memory->Remember(*states[i], *after, outcomes[i].result, started);
      }
      monitor.ContentBar.Position.fetch_add(1);
    }
  };
  const int threads = options.Threads > 0
                          ? options.Threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  {
    std::vector<std::jthread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
  }
  if (options.Memory) options.Memory->Flush();

  std::vector<FoundPicture> pictures;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FileOutcome& outcome = outcomes[i];
    if (!outcome.done) continue;
    const PictureReadResult& result = outcome.result;
    (outcome.recalled ? out.Recalled : out.Decoded) += result.format ? 1 : 0;
    switch (result.status) {
      case PictureReadStatus::kDecoded:
        pictures.push_back({i, result.picture.fingerprint, result.picture.width, result.picture.height,
                            result.picture.format});
        break;
      case PictureReadStatus::kNotAPicture:
        ++out.NotPictures;
        break;
      case PictureReadStatus::kDamaged:
        out.Damaged.push_back({files[i].Data.FullPath.str(), result.reason});
        break;
      case PictureReadStatus::kUnreadable:
        out.Unreadable.push_back({files[i].Data.FullPath.str(), result.reason});
        break;
    }
  }
  monitor.SetCurrentItem("");
  if (monitor.Control.ShouldStop()) return out;
  PictureGroupRows groups = PictureGroupsAsRows(files, pictures, options.MatchPercent,
                                                [&] { return monitor.Control.ShouldStop(); });
  out.Duplicates = std::move(groups.Rows);
  out.Facts = std::move(groups.Facts);
  std::int64_t group_count = 0;
  for (const DuplicateFileRow& row : out.Duplicates) group_count += row.Data.GroupNumber != 0 ? 1 : 0;
  monitor.Counters.DuplicatesFound.store(group_count);
  return out;
}

}  // namespace orvalin
