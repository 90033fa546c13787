/*
 * Checks HammingIndex::Within against a linear scan of every hash, for radii from 0 to 64. It also
 * covers an empty index and a set of all-equal hashes. GroupSimilarPictures is then compared with
 * a brute-force grouping that orders pictures by pixel count, then byte size. ClusteredHashes
 * supplies both tests with hashes that sit close together.
 */
#include "similar/hamming_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "similar/picture_grouping.h"

namespace orvalin {
namespace {

// Random hashes in clusters (a centre and copies a few bits away) and exact
// repeats, as a photo library's fingerprints are.
std::vector<std::uint64_t> ClusteredHashes(std::mt19937_64& random, std::size_t count) {
  // Each round adds a centre and 0 to 4 copies of it. Each copy has 0 to 11 random flips, so it
  // lies at most 11 bits from the centre. The loop stops exactly at count, even mid-cluster.
  std::vector<std::uint64_t> hashes;
  while (hashes.size() < count) {
    const std::uint64_t centre = random();
    const int copies = static_cast<int>(random() % 5);
    hashes.push_back(centre);
    for (int c = 0; c < copies && hashes.size() < count; ++c) {
      std::uint64_t copy = centre;
      for (std::uint64_t flips = random() % 12; flips > 0; --flips)
        copy ^= std::uint64_t{1} << (random() % 64);
      hashes.push_back(copy);
    }
  }
  return hashes;
}

TEST(HammingIndex, FindsExactlyWhatComparingEveryHashFinds) {
  std::mt19937_64 random(7);
  const std::vector<std::uint64_t> hashes = ClusteredHashes(random, 3000);
  const HammingIndex index(hashes);
  // Radius 64 must return every hash. The middle radii straddle the cluster spread of up to 11
  // bits.
  for (int radius : {0, 1, 3, 4, 8, 12, 19, 20, 64}) {
    for (int query = 0; query < 60; ++query) {
      // Even queries probe a stored hash, so they always find at least that hash. Odd queries
      // probe a random value.
      const std::uint64_t probe = query % 2 == 0 ? hashes[random() % hashes.size()] : random();
      std::vector<std::uint32_t> found;
      index.Within(probe, radius, found);
      // Sorting makes the check independent of Within's output order, but a repeated index would
      // still fail it.
      std::sort(found.begin(), found.end());
      std::vector<std::uint32_t> expected;
      for (std::uint32_t i = 0; i < hashes.size(); ++i) {
        if (HammingDistance(hashes[i], probe) <= radius) expected.push_back(i);
      }
      ASSERT_EQ(found, expected) << "radius " << radius;
    }
  }
}

TEST(HammingIndex, EmptyAndAllEqual) {
  std::vector<std::uint32_t> found;
  // An empty index returns nothing even at radius 64.
  HammingIndex(std::vector<std::uint64_t>{}).Within(0, 64, found);
  EXPECT_TRUE(found.empty());
  // Ten thousand equal hashes, each reported once.
  const HammingIndex same(std::vector<std::uint64_t>(10000, 42));
  // 43 differs from 42 in its lowest bit only, so radius 1 must report all ten thousand entries,
  // each once. found is still empty from the call above.
  same.Within(43, 1, found);
  EXPECT_EQ(found.size(), 10000u);
}

// What grouping must give, by comparing every pair in the same order.
std::vector<PictureGroup> BruteForceGroups(const std::vector<PictureToGroup>& pictures, int match) {
  std::vector<std::size_t> order(pictures.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // More pixels first, then more bytes. Stable sorting leaves equal pictures in index order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (pictures[a].pixels != pictures[b].pixels) return pictures[a].pixels > pictures[b].pixels;
    return pictures[a].bytes > pictures[b].bytes;
  });
  std::vector<bool> grouped(pictures.size());
  std::vector<PictureGroup> groups;
  // The same greedy scan as the music grouping test: unmatched references stay free for later
  // groups.
  for (std::size_t reference : order) {
    if (grouped[reference]) continue;
    PictureGroup group{{reference, 100}};
    for (std::size_t other = 0; other < pictures.size(); ++other) {
      if (other == reference || grouped[other]) continue;
      const int similarity = PictureSimilarity(pictures[reference].fingerprint, pictures[other].fingerprint);
      if (similarity >= match) group.push_back({other, similarity});
    }
    if (group.size() < 2) continue;
    std::sort(group.begin() + 1, group.end(), [](const GroupedPicture& a, const GroupedPicture& b) {
      return a.similarity != b.similarity ? a.similarity > b.similarity : a.picture < b.picture;
    });
    for (const GroupedPicture& member : group) grouped[member.picture] = true;
    groups.push_back(group);
  }
  return groups;
}

TEST(PictureGrouping, MatchesComparingEveryPairAtEachLevel) {
  std::mt19937_64 random(11);
  const std::vector<std::uint64_t> hashes = ClusteredHashes(random, 800);
  std::vector<PictureToGroup> pictures;
  for (std::uint64_t hash : hashes) {
    PictureToGroup picture;
    picture.fingerprint.hash = hash;
    // Layouts and colours that differ a little, so every measure takes part.
    for (std::int8_t& cell : picture.fingerprint.shape)
      cell = static_cast<std::int8_t>((hash >> 3) % 50 + random() % 6);
    for (std::uint8_t& cell : picture.fingerprint.colour)
      cell = static_cast<std::uint8_t>(120 + random() % 8);
    // Only four pixel counts occur, so the byte tie-break and the stable order both decide real
    // cases.
    picture.pixels = static_cast<std::int64_t>(random() % 4) * 1000;
    picture.bytes = static_cast<std::int64_t>(random() % 1000);
    pictures.push_back(picture);
  }
  for (int match : {100, 95, 90, 80, 60}) {
    const std::vector<PictureGroup> groups = GroupSimilarPictures(pictures, match);
    EXPECT_EQ(groups, BruteForceGroups(pictures, match)) << "match " << match;
    // From level 90 down, at least one group must form, so agreement is not vacuous.
    if (match <= 90) EXPECT_FALSE(groups.empty());
  }
}

}  // namespace
}  // namespace orvalin
