/*
 * Turns decoded recordings into similarity groups, then into duplicates rows with a facts list
 * beside them. Recordings are indexed by their fingerprint items, ordered best copy first, and
 * handed to GroupAroundReferences with the index as the candidate source and
 * CompareAudioFingerprints as the similarity.
 */
#include "similar/music_grouping.h"

#include <algorithm>
#include <numeric>

#include "similar/audio_item_index.h"

namespace orvalin {

std::array<double, 3> MusicQualityScore(const MusicFacts& facts) {
  // Arrays compare element by element: lossless wins first, then the higher bitrate (negated so
  // larger sorts first; an unknown 0 sorts after any known one), then the longer duration.
  return {IsLosslessAudioFormat(facts.Format) ? 0.0 : 1.0, -static_cast<double>(facts.Bitrate),
          -static_cast<double>(facts.DurationMs)};
}

bool MusicQualityBefore(const MusicFacts& a, const MusicFacts& b) {
  return MusicQualityScore(a) < MusicQualityScore(b);
}

std::vector<SimilarityGroup> GroupSimilarMusic(std::span<const MusicToGroup> music, int match_percent,
                                               const std::function<bool()>& stop) {
  std::vector<std::span<const std::uint32_t>> fingerprints;
  fingerprints.reserve(music.size());
  // The spans point into `music`, which outlives the local index as the index requires.
  for (const MusicToGroup& recording : music) fingerprints.push_back(recording.fingerprint);
  const AudioItemIndex index(fingerprints);
  std::vector<std::size_t> order(music.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A stable sort keeps recordings of equal quality in input order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return MusicQualityBefore(music[a].facts, music[b].facts);
  });
  return GroupAroundReferences(
      order,
      [&](std::size_t reference, std::vector<std::uint32_t>& out) { index.Candidates(reference, out); },
      [&](std::size_t reference, std::size_t other) {
        return CompareAudioFingerprints(music[reference].fingerprint, music[other].fingerprint).similarity;
      },
      match_percent, stop);
}

MusicGroupRows MusicGroupsAsRows(const SearchFileList& files, std::span<const FoundMusic> music,
                                 int match_percent, const std::function<bool()>& stop) {
  std::vector<MusicToGroup> to_group;
  to_group.reserve(music.size());
  // These spans point into each FoundMusic's vector, so `music` must stay unchanged until grouping
  // returns.
  for (const FoundMusic& recording : music) to_group.push_back({recording.fingerprint, recording.facts});
  const std::vector<SimilarityGroup> groups = GroupSimilarMusic(to_group, match_percent, stop);
  SimilarGroupRows rows = SimilarGroupsAsRows(
      files, groups, [&](std::size_t item) { return music[item].file; },
      [&](std::size_t item) {
        // FNV-1a over the items: a key that tells groups apart.
        std::uint64_t hash = 0xCBF29CE484222325ULL;
        for (const std::uint32_t value : music[item].fingerprint) hash = (hash ^ value) * 0x100000001B3ULL;
        return HexKey(hash);
      });
  MusicGroupRows out;
  out.Rows = std::move(rows.Rows);
  out.Facts.reserve(rows.Members.size());
  for (const SimilarMember& member : rows.Members) {
    MusicFacts facts = music[member.item].facts;
    // One facts entry per member, taken from the member's recording; the member's similarity
    // replaces whatever the input held.
    facts.Similarity = static_cast<std::uint8_t>(member.similarity);
    out.Facts.push_back(facts);
  }
  return out;
}

}  // namespace orvalin
