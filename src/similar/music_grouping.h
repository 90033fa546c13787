// Groups of similar music from acoustic fingerprints, and the duplicates list
// such groups become.
//
// Grouping (similar/similarity_grouping.h): recordings are taken best first
// (MusicQualityBefore) as references; a recording joins a reference's group
// when CompareAudioFingerprints reaches the match level. Candidates come
// from an AudioItemIndex.
//
// Plain functions; any thread. `stop` is polled between references.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "search/file_records.h"
#include "similar/audio_fingerprint.h"
#include "similar/audio_format.h"
#include "similar/similarity_grouping.h"

namespace orvalin {

// What a duplicates row of a music group shows besides the file: kept in a
// list parallel to the rows (a row stays at its fixed size).
struct MusicFacts {
  std::int32_t DurationMs = 0;
  std::int32_t Bitrate = 0;  // bits per second; 0 unknown
  std::int32_t SampleRate = 0;
  AudioFormat Format = AudioFormat::kOther;
  std::uint8_t Channels = 0;
  std::uint8_t Similarity = 0;  // to the group's first row, 0-100
  bool operator==(const MusicFacts&) const = default;
};
using MusicFactsList = std::vector<MusicFacts>;

// How good a copy is, smaller first: lossless before lossy, then the higher
// bitrate, then the longer.
std::array<double, 3> MusicQualityScore(const MusicFacts& facts);
bool MusicQualityBefore(const MusicFacts& a, const MusicFacts& b);

struct MusicToGroup {
  std::span<const std::uint32_t> fingerprint;
  MusicFacts facts;  // Similarity not read
};

std::vector<SimilarityGroup> GroupSimilarMusic(std::span<const MusicToGroup> music, int match_percent,
                                               const std::function<bool()>& stop = {});

// One decoded recording of the searched-files list.
struct FoundMusic {
  std::size_t file = 0;  // index into the searched-files list
  std::vector<std::uint32_t> fingerprint;
  MusicFacts facts;  // Similarity not read
};

// The duplicates rows of the groups among `music` (each group's reference
// first, keyed by kSimilarGroupKeyPrefix and a hash of the reference's
// fingerprint) and their facts, one per row.
struct MusicGroupRows {
  DuplicateFileList Rows;
  MusicFactsList Facts;
};
MusicGroupRows MusicGroupsAsRows(const SearchFileList& files, std::span<const FoundMusic> music,
                                 int match_percent, const std::function<bool()>& stop = {});

}  // namespace orvalin
