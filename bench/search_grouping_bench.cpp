// Duplicate grouping over a million records: contents only (the default),
// and name, size and contents together.
#include <benchmark/benchmark.h>

#include <random>

#include "search/duplicate_grouping.h"

namespace orvalin {
namespace {

// content is below count·4/5, which is 800,000 for a million records, so some values repeat and
// those files become copies. Name, size and key all derive from content, so equal content gives an
// equal key. Names also repeat every 50,000 values.
SearchFileList MakeRecords(std::size_t count) {
  std::mt19937_64 random(42);
  SearchFileList files(count);
  char key[16];
  for (std::size_t i = 0; i < count; ++i) {
    TSearchFilesData& r = files[i].Data;
    // About one file in five has a copy somewhere.
    const std::uint64_t content = random() % (count * 4 / 5);
    r.FullPath = "/home/user/pictures/folder" + std::to_string(i / 100) + "/img_" +
                 std::to_string(content % 50000) + ".jpg";
    r.Size = static_cast<std::int64_t>(1000 + content * 7 % 5'000'000);
    std::snprintf(key, sizeof key, "$ %08llX", static_cast<unsigned long long>(content * 2654435761u));
    r.ContentKey = key;
  }
  return files;
}

// The copies are made with the timer paused, since the phase changes its inputs.
// verification.files gets one slot per record. The groups counter comes from the monitor's
// DuplicatesFound after the last run.
void Group(benchmark::State& state, bool all_criteria) {
  const SearchFileList original = MakeRecords(static_cast<std::size_t>(state.range(0)));
  SearchCriteria criteria;
  criteria.MatchByName = criteria.MatchBySize = all_criteria;
  ContentVerification original_verification;
  original_verification.files.resize(original.size());
  for (auto _ : state) {
    state.PauseTiming();
    SearchFileList files = original;
    ContentVerification verification = original_verification;
    SearchFileList named;
    DuplicateFileList duplicates;
    SearchMonitor monitor;
    state.ResumeTiming();
    RunDuplicatePhase(criteria, files, named, verification, duplicates, monitor);
    benchmark::DoNotOptimize(duplicates.data());
    state.counters["groups"] = static_cast<double>(monitor.Counters.DuplicatesFound.load());
  }
}

void BM_GroupByContents(benchmark::State& state) { Group(state, false); }
void BM_GroupByNameSizeContents(benchmark::State& state) { Group(state, true); }

// The iteration count is fixed at 3, since each run groups a million records.
BENCHMARK(BM_GroupByContents)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupByNameSizeContents)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orvalin

BENCHMARK_MAIN();
