// Grouping of similar pictures by their fingerprints alone (no decoding): the
// index must keep the work near linear, so 80,000 pictures take well under
// the square's sixteen times of 20,000.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "similar/picture_grouping.h"

namespace orvalin {
namespace {

// A library's fingerprints: random photos, a quarter of them with a few
// copies a couple of bits away (other sizes and formats of one photo).
std::vector<PictureToGroup> Library(std::size_t count) {
  std::mt19937_64 random(count);
  std::vector<PictureToGroup> pictures;
  while (pictures.size() < count) {
    PictureToGroup picture;
    picture.fingerprint.hash = random();
    for (std::int8_t& cell : picture.fingerprint.shape) cell = static_cast<std::int8_t>(random() % 80 - 40);
    for (std::uint8_t& cell : picture.fingerprint.colour) cell = static_cast<std::uint8_t>(random() % 256);
    picture.pixels = static_cast<std::int64_t>(random() % 20'000'000);
    pictures.push_back(picture);
    const int copies = random() % 4 == 0 ? 1 + static_cast<int>(random() % 3) : 0;
    for (int c = 0; c < copies && pictures.size() < count; ++c) {
      PictureToGroup copy = picture;
      copy.fingerprint.hash ^= std::uint64_t{1} << (random() % 64);
      copy.pixels /= 2;
      pictures.push_back(copy);
    }
  }
  return pictures;
}

void BM_GroupSimilarPictures(benchmark::State& state) {
  const std::vector<PictureToGroup> pictures = Library(static_cast<std::size_t>(state.range(0)));
  std::size_t groups = 0;
  for (auto _ : state) {
    groups = GroupSimilarPictures(pictures, static_cast<int>(state.range(1))).size();
    benchmark::DoNotOptimize(groups);
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_GroupSimilarPictures)
    ->Args({20'000, kDefaultPictureMatch})
    ->Args({80'000, kDefaultPictureMatch})
    ->Args({20'000, 80})
    ->Args({80'000, 80})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvalin

BENCHMARK_MAIN();
