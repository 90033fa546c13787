// Reads every file of a similarity search once: what the memory
// (cache/file_entry_memory.h) knows of a file's current state is taken from
// it, every other file is read on worker threads and what the read gives is
// remembered for the next search.
//
// ReadRemembered works on the calling thread and its own workers and returns
// when done or stopped; it bumps monitor.ContentBar for every file and shows
// the file being read as the current item. Files not reached before a stop
// have no outcome.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cache/file_entry_memory.h"
#include "search/file_records.h"
#include "search/search_monitor.h"

namespace orvalin {

template <class Result>
struct RememberedRead {
  Result result;
  bool recalled = false;
};

template <class Result>
struct RememberedReadPlan {
  std::function<Result(const std::string& path)> read;
  std::function<std::string(const Result&)> encode;  // "" keeps nothing
  std::function<std::optional<Result>(std::string_view)> decode;
  FileEntryMemory* memory = nullptr;  // none: read every file
  int threads = 0;                    // 0: one per core
  std::function<std::int64_t()> clock = FileClockNanoseconds;
};

template <class Result>
std::vector<std::optional<RememberedRead<Result>>> ReadRemembered(const SearchFileList& files,
                                                                  const RememberedReadPlan<Result>& plan,
                                                                  SearchMonitor& monitor) {
  // Files asked of the memory at once.
  constexpr std::size_t kRecallBatch = 4096;
  std::vector<std::optional<RememberedRead<Result>>> outcomes(files.size());
  std::vector<std::optional<DigestedFileState>> states(files.size());
  monitor.ContentBar.Maximum.store(static_cast<std::int64_t>(files.size()));
  if (plan.memory != nullptr) {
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
      const std::vector<std::optional<std::string>> answers = plan.memory->Recall(asked);
      for (std::size_t k = 0; k < answers.size(); ++k) {
        if (!answers[k]) continue;
        std::optional<Result> known = plan.decode(*answers[k]);
        if (!known) continue;
        outcomes[asked_files[k]] = RememberedRead<Result>{std::move(*known), true};
        monitor.ContentBar.Position.fetch_add(1);
      }
    }
  }

  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    while (!monitor.Control.ShouldStop()) {
      const std::size_t i = next.fetch_add(1);
      if (i >= files.size()) return;
      if (outcomes[i]) continue;
      const std::string path = files[i].Data.FullPath.str();
      monitor.SetCurrentItem(path);
      const std::int64_t started = plan.clock();
      Result result = plan.read(path);
      if (plan.memory != nullptr && states[i]) {
        if (const std::optional<DigestedFileState> after = ReadDigestedFileState(path))
          plan.memory->Remember(*states[i], *after, plan.encode(result), started);
      }
      outcomes[i] = RememberedRead<Result>{std::move(result), false};
      monitor.ContentBar.Position.fetch_add(1);
    }
  };
  const int threads =
      plan.threads > 0 ? plan.threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  {
    std::vector<std::jthread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(work);
    work();
  }
  if (plan.memory != nullptr) plan.memory->Flush();
  monitor.SetCurrentItem("");
  return outcomes;
}

}  // namespace orvalin
