// Saving and loading a large project: 1,000,000 searched files and 200,000
// duplicate rows, as a long search over a big disk leaves them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "storage/data_file.h"
#include "storage/project_file.h"
#include "tags/media_tags.h"

namespace orvalin {
namespace {

// One million searched rows; the duplicate rows below are drawn from every fifth of them, so
// 200,000 duplicates need exactly this many searched rows.
constexpr int kSearchedRows = 1'000'000;
constexpr int kDuplicateRows = 200'000;

// Built once, at the first call, as a function-local static that both project benchmarks share;
// each calls it before its timed loop, so building never counts in a timing. The fixed seed gives
// the same sizes and content keys on every run.
const Project& BigProject() {
  static const Project project = [] {
    Project p;
    std::mt19937 random(7);
    MediaTags tags;
    tags[kId3v2Artist] = "Some Artist";
    tags[kId3v2Title] = "A Song Title";
    // One tag set attached to every tenth row, 100,000 rows in all.
    const auto shared_tags = ShareTags(tags);
    p.searched.reserve(kSearchedRows);
    for (int i = 0; i < kSearchedRows; ++i) {
      SearchFileRow row;
      row.Data.Number = i + 1;
      // The folder number changes every 1000 rows, so row 0 is holiday-0/IMG_100000.jpg and row
      // 1500 is holiday-1/IMG_101500.jpg, 1000 folders in all.
      row.Data.FullPath = "/home/user/Pictures/2019/holiday-" + std::to_string(i / 1000) + "/IMG_" +
                          std::to_string(100000 + i) + ".jpg";
      row.Data.Size = static_cast<std::int64_t>(random() % 8'000'000);
      row.Data.CreationTime = 43000.5 + i * 1e-4;
      row.Data.AccessTime = row.Data.CreationTime;
      row.Data.WriteTime = row.Data.CreationTime;
      row.Data.ContentKey = "$ " + std::to_string(random());
      if (i % 10 == 0) row.Data.MediaTags = shared_tags;
      // Every fifth row is in a group; those are exactly the rows the duplicates below are made
      // from.
      row.Data.InGroup = i % 5 == 0;
      p.searched.push_back(std::move(row));
    }
    p.duplicates.reserve(kDuplicateRows);
    for (int i = 0; i < kDuplicateRows; ++i) {
      const bool first = i % 2 == 0;
      // Duplicate i takes searched row i*5, from row 0 up to row 999,995. Even i passes i/2+1 and
      // false, odd i passes 0 and true: i=0 gives row 0 with 1, i=1 row 5 with 0, i=2 row 10 with
      // 2.
      p.duplicates.push_back({MakeDuplicateRow(p.searched[i * 5].Data, first ? i / 2 + 1 : 0), !first});
    }
    return p;
  }();
  return project;
}

std::string BenchPath() {
  return (std::filesystem::temp_directory_path() / "orvalin-bench-project.orvproj").string();
}

void BM_SaveProject(benchmark::State& state) {
  const Project& project = BigProject();
  const std::string path = BenchPath();
  // Three iterations, each writing the whole project to the same path over the file the last one
  // left.
  for (auto _ : state) SaveProjectFile(path, project);  // over the previous save, as Ctrl+S does
  // Measured after the loop, in millions of bytes, from the file the last save left.
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadProject(benchmark::State& state) {
  const std::string path = BenchPath();
  // When the load benchmark runs without a save before it, the file is made here, outside the
  // timing.
  if (!std::filesystem::exists(path)) SaveProjectFile(path, BigProject());
  for (auto _ : state) {
    Project project;
    LoadProjectFile(path, project);
    benchmark::DoNotOptimize(project.searched.data());
    // A load that returns without error but with fewer rows is reported as a failure, not as a
    // fast time.
    if (project.searched.size() != kSearchedRows) state.SkipWithError("rows lost");
  }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rewriting one small record in a file of a few hundred, as the tools do.
void BM_DataFileRewriteRecord(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "orvalin-bench-options.ini").string();
  // Removed first so the file starts with exactly the 300 records written next.
  std::filesystem::remove(path);
  TDataFile file(path);
  for (int i = 0; i < 300; ++i) file.WriteInteger("fMain", "Key" + std::to_string(i), i);
  int value = 0;
  // Each iteration writes a new value into the middle record, so every write changes the file's
  // content.
  for (auto _ : state) file.WriteInteger("fMain", "Key150", ++value);
}
BENCHMARK(BM_DataFileRewriteRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvalin

BENCHMARK_MAIN();
