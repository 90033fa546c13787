// Marking and totals on a list of a million rows: the bulk commands must stay
// linear and far below a second.
#include <benchmark/benchmark.h>

#include "results/bulk_file_command.h"
#include "results/marking.h"
#include "results/path_index.h"
#include "results/result_totals.h"

namespace orvalin {
namespace {

// A million rows, the list size the bulk commands are measured on.
constexpr std::size_t kRows = 1'000'000;

// Rows with i % 3 == 0 carry group number i / 3 + 1 and stay unmarked; the other rows have group 0
// and are marked. For example, i = 3 gives group 2, unmarked, and i = 4 gives group 0, marked.
// Paths are unique and spread over 1000 folders, and sizes are above 3,000,000,000, beyond 32
// bits.
DuplicateFileList MakeDuplicates() {
  DuplicateFileList rows(kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    rows[i].Data.FullPath = "/data/folder" + std::to_string(i % 1000) + "/file" + std::to_string(i) + ".bin";
    rows[i].Data.GroupNumber = i % 3 == 0 ? static_cast<std::int32_t>(i / 3 + 1) : 0;
    rows[i].Data.Size = 3'000'000'000LL + static_cast<std::int64_t>(i);
    rows[i].Marked = i % 3 != 0;
  }
  return rows;
}

void BM_MarkAll(benchmark::State& state) {
  DuplicateFileList rows = MakeDuplicates();
  // The rows are changed in place and not rebuilt, so each iteration starts from the state the
  // previous one left.
  for (auto _ : state) {
    MarkAll(rows);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_MarkAll)->Unit(benchmark::kMillisecond);

void BM_InvertMarks(benchmark::State& state) {
  DuplicateFileList rows = MakeDuplicates();
  for (auto _ : state) {
    InvertMarks(rows);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_InvertMarks)->Unit(benchmark::kMillisecond);

void BM_MarkDupes(benchmark::State& state) {
  DuplicateFileList rows = MakeDuplicates();
  for (auto _ : state) {
    MarkDupes(rows);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_MarkDupes)->Unit(benchmark::kMillisecond);

void BM_Totals(benchmark::State& state) {
  const DuplicateFileList rows = MakeDuplicates();
  for (auto _ : state) benchmark::DoNotOptimize(CountMarked(rows));
}
BENCHMARK(BM_Totals)->Unit(benchmark::kMillisecond);

// The summary line and the marked totals after one mark click: a full count
// against the update by the row clicked and its group.
void BM_SummaryFullRecount(benchmark::State& state) {
  const DuplicateFileList rows = MakeDuplicates();
  const SearchFileList none;
  ResultTotals totals;
  for (auto _ : state) {
    totals.Recount(none, rows);
    benchmark::DoNotOptimize(totals.Summary());
  }
}
BENCHMARK(BM_SummaryFullRecount)->Unit(benchmark::kMillisecond);

void BM_SummaryAfterOneClick(benchmark::State& state) {
  DuplicateFileList rows = MakeDuplicates();
  const SearchFileList none;
  ResultTotals totals;
  totals.Recount(none, rows);
  std::size_t row = 0;
  for (auto _ : state) {
    // The row advances by 7919 modulo a million, for example 0, then 7919, then 15838. 7919 shares
    // no factor with 1,000,000, so the walk visits every row before repeating.
    row = (row + 7919) % kRows;
    rows[row].Marked = !rows[row].Marked;
    const std::size_t changed[] = {row};
    // Only the one changed row is passed. This relies on the full Recount done before the loop.
    totals.DuplicatesRowsChanged(rows, changed);
    benchmark::DoNotOptimize(totals.Summary());
  }
}
BENCHMARK(BM_SummaryAfterOneClick)->Unit(benchmark::kMicrosecond);

// Finding twin rows for a whole list: the index is built once per operation.
void BM_PathIndexBuildAndLookUpAll(benchmark::State& state) {
  const DuplicateFileList rows = MakeDuplicates();
  for (auto _ : state) {
    // The index is built inside the loop, so its construction is timed along with the million
    // lookups.
    const PathIndex index(rows);
    std::size_t found = 0;
    for (const auto& row : rows) found += index.First(row.Data.FullPath).has_value();
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_PathIndexBuildAndLookUpAll)->Unit(benchmark::kMillisecond);

void BM_GroupsLosingEveryFile(benchmark::State& state) {
  const DuplicateFileList rows = MakeDuplicates();
  std::vector<std::string> paths;
  for (const auto& row : rows) {
    // The paths of every marked row, which is two rows in three, are given as the files to lose.
    if (row.Marked) paths.push_back(row.Data.FullPath.str());
  }
  for (auto _ : state) benchmark::DoNotOptimize(CountGroupsLosingEveryFile(rows, paths));
}
BENCHMARK(BM_GroupsLosingEveryFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalin

BENCHMARK_MAIN();
