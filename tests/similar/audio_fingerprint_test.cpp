/*
 * Checks fingerprint comparison, cache encoding, music grouping and keep rules using synthetic
 * fingerprints of random 32-bit items. Transcoded imitates a codec copy by shifting a fingerprint
 * and flipping a few bits in a share of its items. Grouping is checked against BruteForceGroups.
 * That function orders items with MusicQualityBefore, then lets each ungrouped item in turn gather
 * every ungrouped item that scores at least the threshold against it. The keep-rule test parses
 * rule strings and compares the resulting Marked flags row by row.
 */
#include "similar/audio_fingerprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "similar/audio_item_index.h"
#include "similar/music_grouping.h"
#include "similar/music_keep_rules.h"

namespace orvalin {
namespace {

// Raw 32-bit draws, so two independent fingerprints agree on about half their bits at any offset.
std::vector<std::uint32_t> RandomItems(std::mt19937& random, std::size_t count) {
  std::vector<std::uint32_t> items(count);
  for (std::uint32_t& item : items) item = random();
  return items;
}

// A copy as a codec leaves it: a share of the items with a few bits turned,
// starting `shift` items later (negative: earlier).
std::vector<std::uint32_t> Transcoded(std::mt19937& random, const std::vector<std::uint32_t>& items,
                                      int shift, double changed_share, int max_bits = 4) {
  std::vector<std::uint32_t> copy;
  // A positive shift prepends `shift` random items, so items[0] lands at copy[shift]. For shift 3,
  // copy[3] is items[0]. A negative shift instead skips the first -shift source items in the loop
  // below.
  if (shift > 0) {
    for (int i = 0; i < shift; ++i) copy.push_back(random());
  }
  for (std::size_t i = static_cast<std::size_t>(std::max(0, -shift)); i < items.size(); ++i) {
    std::uint32_t item = items[i];
    // Each item is changed with probability changed_share. A changed item gets 1 to max_bits flips
    // at random positions, and two flips of the same bit cancel.
    if (std::uniform_real_distribution<>(0, 1)(random) < changed_share) {
      for (int bits = 1 + static_cast<int>(random() % max_bits); bits > 0; --bits)
        item ^= 1u << (random() % 32);
    }
    copy.push_back(item);
  }
  return copy;
}

TEST(AudioFingerprint, FindsTheOffsetAndScalesTheErrorRate) {
  std::mt19937 random(11);
  const std::vector<std::uint32_t> items = RandomItems(random, 400);
  // Identical inputs must give similarity 100 at offset 0, with 400 in the third field, the full
  // length of both.
  EXPECT_EQ(CompareAudioFingerprints(items, items), (AudioMatch{100, 0, 400}));
  // Both ends of the offset range are included, so the search must try ±kMaxAudioOffsetItems
  // themselves.
  for (const int shift : {-kMaxAudioOffsetItems, -7, 3, 25, kMaxAudioOffsetItems}) {
    // About half the items differ, each by at most 4 of 32 bits. The score must then stay at 85 or
    // above without reaching 100.
    const std::vector<std::uint32_t> copy = Transcoded(random, items, shift, 0.5);
    const AudioMatch match = CompareAudioFingerprints(items, copy);
    EXPECT_EQ(match.offset, shift);
    EXPECT_GE(match.similarity, 85) << shift;
    EXPECT_LT(match.similarity, 100) << shift;
  }
  // Past the offsets tried, the copy is no longer found.
  EXPECT_LT(
      CompareAudioFingerprints(items, Transcoded(random, items, kMaxAudioOffsetItems + 5, 0)).similarity, 20);
  // An unrelated fingerprint must stay under 20, like a copy shifted past the range.
  EXPECT_LT(CompareAudioFingerprints(items, RandomItems(random, 400)).similarity, 20);
  // Every bit wrong at offset 0; other offsets compare unrelated items.
  std::vector<std::uint32_t> inverted = items;
  // Inverting every item makes offset 0 the worst case. Every other offset compares unrelated
  // items, so the best score still stays below 20.
  for (std::uint32_t& item : inverted) item = ~item;
  EXPECT_LT(CompareAudioFingerprints(items, inverted).similarity, 20);
  // With 0 passed as the third argument, the all-wrong pairing must score exactly 0.
  EXPECT_EQ(CompareAudioFingerprints(items, inverted, 0).similarity, 0);
  // Too little overlap: a short excerpt, or nothing at all.
  const std::vector<std::uint32_t> excerpt(items.begin(), items.begin() + 100);
  // A 100-item excerpt and an empty fingerprint both give a default AudioMatch, not just a low
  // score.
  EXPECT_EQ(CompareAudioFingerprints(items, excerpt), AudioMatch{});
  EXPECT_EQ(CompareAudioFingerprints(items, {}), AudioMatch{});

  // The listed points fit 100 − 200 × rate floored at 0: 0.05 gives 90, 0.15 gives 70, and 0.5
  // gives 0.
  const struct {
    double rate;
    int similarity;
  } rates[] = {{0, 100}, {0.05, 90}, {0.15, 70}, {0.5, 0}, {0.7, 0}};
  for (const auto& c : rates) EXPECT_EQ(AudioSimilarityOfErrorRate(c.rate), c.similarity) << c.rate;
}

TEST(AudioFingerprint, EncodesForTheCache) {
  // Four items encode to 16 bytes, four per item. The values include ones with only the lowest or
  // only the highest bit set. A 15-byte input must fail to decode.
  const std::vector<std::uint32_t> items = {0, 1, 0x80000000u, 0xDEADBEEFu};
  const std::string bytes = EncodeAudioFingerprint(items);
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(DecodeAudioFingerprint(bytes), items);
  EXPECT_FALSE(DecodeAudioFingerprint(bytes.substr(0, 15)));
}

// What grouping must give, by comparing every pair in the same order.
std::vector<SimilarityGroup> BruteForceGroups(const std::vector<MusicToGroup>& music, int match) {
  // stable_sort keeps index order among items of equal quality, so the reference order is fully
  // determined.
  std::vector<std::size_t> order(music.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return MusicQualityBefore(music[a].facts, music[b].facts);
  });
  std::vector<bool> grouped(music.size());
  std::vector<SimilarityGroup> groups;
  // Every comparison runs reference-first, the same direction the grouping under test must use.
  for (const std::size_t reference : order) {
    if (grouped[reference]) continue;
    SimilarityGroup group{{reference, 100}};
    for (std::size_t other = 0; other < music.size(); ++other) {
      if (other == reference || grouped[other]) continue;
      const int similarity =
          CompareAudioFingerprints(music[reference].fingerprint, music[other].fingerprint).similarity;
      if (similarity >= match) group.push_back({other, similarity});
    }
    // A reference that matches nothing is not marked grouped, so it can still join a later
    // reference's group.
    if (group.size() < 2) continue;
    // The reference stays first with 100. The rest go by similarity descending, then by index
    // ascending.
    std::sort(group.begin() + 1, group.end(), [](const SimilarMember& a, const SimilarMember& b) {
      return a.similarity != b.similarity ? a.similarity > b.similarity : a.item < b.item;
    });
    // Members are marked only after the scan, so one item never lands in two groups.
    for (const SimilarMember& member : group) grouped[member.item] = true;
    groups.push_back(group);
  }
  return groups;
}

TEST(MusicGrouping, TheIndexFindsWhatComparingEveryPairFinds) {
  std::mt19937 random(5);
  std::vector<std::vector<std::uint32_t>> fingerprints;
  std::vector<MusicFacts> facts;
  // Each of the 120 pieces has 60 to 959 items and 0 to 3 extra copies. Copy 1, 2 and 3 change
  // shares of 0.5, 0.7 and 0.9 with up to 5, 8 and 11 bit flips. Each copy is shifted by −10 to 10
  // items.
  for (int piece = 0; piece < 120; ++piece) {
    const std::vector<std::uint32_t> items = RandomItems(random, 60 + random() % 900);
    const int copies = static_cast<int>(random() % 4);
    for (int copy = 0; copy <= copies; ++copy) {
      // Copies from faithful to barely alike; some share a few items only.
      const double changed = copy == 0 ? 0.0 : 0.3 + 0.2 * copy;
      fingerprints.push_back(
          copy == 0 ? items
                    : Transcoded(random, items, static_cast<int>(random() % 21) - 10, changed, 2 + copy * 3));
      // The second value is a multiple of 64000 from 0 to 192000, and about one piece in three is
      // FLAC. This makes quality ties common.
      facts.push_back({static_cast<std::int32_t>(random() % 300000),
                       static_cast<std::int32_t>(random() % 4) * 64000, 44100,
                       random() % 3 == 0 ? AudioFormat::kFlac : AudioFormat::kMp3, 2, 0});
    }
  }
  // A common value (silence) in every fingerprint joins nothing.
  for (auto& items : fingerprints) items.insert(items.begin(), 5, 0x12345678u);
  // Every fingerprint now begins with the same five items inserted above.
  std::vector<MusicToGroup> music;
  for (std::size_t i = 0; i < fingerprints.size(); ++i) music.push_back({fingerprints[i], facts[i]});
  // At kDefaultMusicMatch, more than 40 groups are also required, so agreement cannot come from
  // both sides finding nothing.
  for (const int match : {30, 50, kDefaultMusicMatch, 90}) {
    const std::vector<SimilarityGroup> groups = GroupSimilarMusic(music, match);
    EXPECT_EQ(groups, BruteForceGroups(music, match)) << match;
    if (match == kDefaultMusicMatch) {
      EXPECT_GT(groups.size(), 40u);
    }
  }
  // The index leaves out what shares fewer values than it asks for.
  const AudioItemIndex index(std::vector<std::span<const std::uint32_t>>{music[0].fingerprint});
  std::vector<std::uint32_t> found;
  index.Candidates(0, found);
  EXPECT_TRUE(found.empty());
}

TEST(MusicKeepRules, BestQualityThenTheListRules) {
  // Only rows 0 and 4 carry a nonzero group number (1 and 2). All sizes are equal, so size never
  // separates the rows.
  const auto row = [](const char* path, std::int32_t group) {
    DuplicateFileRow r;
    r.Data.FullPath = SharedText(path);
    r.Data.Size = 1000;
    r.Data.GroupNumber = group;
    return r;
  };
  const DuplicateFileList rows = {row("/p/a.mp3", 1), row("/p/b.ogg", 0), row("/q/c.flac", 0),
                                  row("/q/d.mp3", 0), row("/p/e.mp3", 2), row("/q/f.mp3", 0),
                                  row("/p/g.mp3", 0)};
  const MusicFactsList facts = {{200000, 320000, 44100, AudioFormat::kMp3, 2, 100},
                                {200000, 500000, 44100, AudioFormat::kVorbis, 2, 97},
                                {190000, 900000, 44100, AudioFormat::kFlac, 2, 96},
                                {210000, 900000, 44100, AudioFormat::kMp3, 2, 95},
                                {200000, 128000, 44100, AudioFormat::kMp3, 2, 100},
                                {210000, 128000, 44100, AudioFormat::kMp3, 2, 99},
                                {210000, 128000, 44100, AudioFormat::kMp3, 2, 99}};
  const struct {
    const char* rules;
    std::vector<bool> marks;
  } cases[] = {
      // Lossless first however low; then the bitrate, then the length, then the list rules.
      {"best-quality", {true, true, false, true, true, false, true}},
      {"best-quality,not-in:/q", {true, true, false, true, true, true, false}},
      {"newest", {false, true, true, true, false, true, true}},
  };
  for (const auto& c : cases) {
    std::string error;
    std::optional<MusicKeepRules> rules = ParseMusicKeepRules(c.rules, error);
    ASSERT_TRUE(rules) << c.rules << ": " << error;
    if (rules->music.empty()) continue;  // only the words this area reads
    DuplicateFileList marked = rows;
    MarkMusicByRules(marked, facts, *rules);
    std::vector<bool> marks;
    for (const DuplicateFileRow& r : marked) marks.push_back(r.Marked);
    EXPECT_EQ(marks, c.marks) << c.rules;
  }
  std::string error;
  // Rule order is checked at parse time: this order is refused, and the error text says which rule
  // must come before.
  EXPECT_FALSE(ParseMusicKeepRules("newest,best-quality", error));
  EXPECT_NE(error.find("must come before"), std::string::npos) << error;
}

}  // namespace
}  // namespace orvalin
