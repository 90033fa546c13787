// Groups of similar pictures from their fingerprints, and the duplicates list
// such groups become.
//
// Grouping (similar/similarity_grouping.h): pictures are taken largest first
// (most pixels, then most bytes) as references; a picture joins a
// reference's group when PictureSimilarity reaches the match level.
// Candidates come from a HammingIndex query within the level's hash radius.
//
// Plain functions; any thread. `stop` is polled between references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "search/file_records.h"
#include "similar/picture_fingerprint.h"
#include "similar/picture_format.h"
#include "similar/similarity_grouping.h"

namespace orvalin {

struct PictureToGroup {
  PictureFingerprint fingerprint;
  std::int64_t pixels = 0;
  std::int64_t bytes = 0;
};

struct GroupedPicture {
  std::size_t picture = 0;  // index into the grouped pictures
  int similarity = 0;       // to the group's reference; 100 for the reference itself
  bool operator==(const GroupedPicture&) const = default;
};
// The reference first, then the others by similarity (highest first), then
// by their order in the input.
using PictureGroup = std::vector<GroupedPicture>;

// Groups of two or more pictures, ordered by their references.
std::vector<PictureGroup> GroupSimilarPictures(std::span<const PictureToGroup> pictures, int match_percent,
                                               const std::function<bool()>& stop = {});

// What a duplicates row of a picture group shows besides the file: kept in a
// list parallel to the rows (a row stays at its fixed size).
struct PictureFacts {
  std::int32_t Width = 0;  // upright, after the orientation tag
  std::int32_t Height = 0;
  PictureFormat Format = PictureFormat::kJpeg;
  std::uint8_t Similarity = 0;  // to the group's first row, 0-100
  bool operator==(const PictureFacts&) const = default;
};
using PictureFactsList = std::vector<PictureFacts>;

// One decoded picture of the searched-files list.
struct FoundPicture {
  std::size_t file = 0;  // index into the searched-files list
  PictureFingerprint fingerprint;
  std::int32_t width = 0;
  std::int32_t height = 0;
  PictureFormat format = PictureFormat::kJpeg;
};

// Every picture group's content key starts so (similar/similarity_grouping.h).
inline constexpr std::string_view kPictureGroupKeyPrefix = kSimilarGroupKeyPrefix;
bool IsPictureGroupKey(std::string_view content_key);

// The duplicates rows of the groups among `pictures` (each group's reference
// first, its rows keyed by kPictureGroupKeyPrefix and the reference's hash in
// hex) and their facts, one per row. Hard links of one file count once: a
// group needs two physical files. Rows start unmarked.
struct PictureGroupRows {
  DuplicateFileList Rows;
  PictureFactsList Facts;
};
PictureGroupRows PictureGroupsAsRows(const SearchFileList& files, std::span<const FoundPicture> pictures,
                                     int match_percent, const std::function<bool()>& stop = {});

}  // namespace orvalin
