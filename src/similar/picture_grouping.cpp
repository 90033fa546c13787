/*
 * Turns picture fingerprints into similarity groups, and those groups into duplicates rows with a
 * parallel list of picture facts. GroupSimilarPictures builds a HammingIndex over the hashes,
 * orders the pictures largest first and passes GroupAroundReferences a radius query for candidates
 * and PictureSimilarity for the comparison. PictureGroupsAsRows derives pixel and byte counts from
 * the found pictures and the file list, groups them, lets SimilarGroupsAsRows drop extra hard
 * links and build rows, then pairs each surviving row with its width, height, format and
 * similarity.
 */
#include "similar/picture_grouping.h"

#include <algorithm>
#include <numeric>

#include "similar/hamming_index.h"
#include "similar/similarity_grouping.h"

namespace orvalin {

std::vector<PictureGroup> GroupSimilarPictures(std::span<const PictureToGroup> pictures, int match_percent,
                                               const std::function<bool()>& stop) {
  std::vector<std::uint64_t> hashes;
  hashes.reserve(pictures.size());
  // The index is built in the pictures' own order, so the ids it returns serve directly as indices
  // into `pictures`.
  for (const PictureToGroup& picture : pictures) hashes.push_back(picture.fingerprint.hash);
  const HammingIndex index(hashes);
  // Only hashes within this radius are ever compared, so the radius must cover every pair that
  // could reach match_percent.
  const int radius = HashRadiusFor(match_percent);

  std::vector<std::size_t> order(pictures.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable, so pictures equal in both pixels and bytes keep their input order; a 4000x3000 picture
  // (12,000,000 pixels) comes before a 1920x1080 one whatever their file sizes.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (pictures[a].pixels != pictures[b].pixels) return pictures[a].pixels > pictures[b].pixels;
    return pictures[a].bytes > pictures[b].bytes;
  });
  const std::vector<SimilarityGroup> groups = GroupAroundReferences(
      order,
      [&](std::size_t reference, std::vector<std::uint32_t>& out) {
        // The candidates are the hashes near the reference's own hash; the reference itself may be
        // among them and is skipped by the grouping.
        index.Within(pictures[reference].fingerprint.hash, radius, out);
      },
      [&](std::size_t reference, std::size_t other) {
        return PictureSimilarity(pictures[reference].fingerprint, pictures[other].fingerprint);
      },
      match_percent, stop);
  std::vector<PictureGroup> out;
  out.reserve(groups.size());
  for (const SimilarityGroup& group : groups) {
    PictureGroup& pictures_of_group = out.emplace_back();
    // Members keep the grouping's order: reference first, then by similarity.
    for (const SimilarMember& member : group) pictures_of_group.push_back({member.item, member.similarity});
  }
  return out;
}

// True for any key with the shared similarity prefix, not only for keys made by picture grouping.
bool IsPictureGroupKey(std::string_view content_key) { return IsSimilarGroupKey(content_key); }

PictureGroupRows PictureGroupsAsRows(const SearchFileList& files, std::span<const FoundPicture> pictures,
                                     int match_percent, const std::function<bool()>& stop) {
  std::vector<PictureToGroup> to_group;
  to_group.reserve(pictures.size());
  for (const FoundPicture& picture : pictures) {
    // Pixels are multiplied in 64 bits: 50000 x 50000 is 2,500,000,000, past the 32-bit range.
    to_group.push_back(
        {picture.fingerprint, std::int64_t{picture.width} * picture.height, files[picture.file].Data.Size});
  }
  std::vector<SimilarityGroup> groups;
  // The picture indices of the groups are positions in `to_group`, which is built in the same
  // order as `pictures`.
  for (const PictureGroup& group : GroupSimilarPictures(to_group, match_percent, stop)) {
    SimilarityGroup& members = groups.emplace_back();
    // Converted back to the shared type, because SimilarGroupsAsRows works on SimilarityGroup.
    for (const GroupedPicture& member : group) members.push_back({member.picture, member.similarity});
  }
  SimilarGroupRows rows = SimilarGroupsAsRows(
      files, groups, [&](std::size_t item) { return pictures[item].file; },
      [&](std::size_t item) { return HexKey(pictures[item].fingerprint.hash); });
  PictureGroupRows out;
  out.Rows = std::move(rows.Rows);
  // rows.Members holds one entry per row in row order, so Facts stays parallel to Rows, including
  // after groups that shrink below two files are dropped.
  for (const SimilarMember& member : rows.Members) {
    const FoundPicture& picture = pictures[member.item];
    out.Facts.push_back(
        {picture.width, picture.height, picture.format, static_cast<std::uint8_t>(member.similarity)});
  }
  return out;
}

}  // namespace orvalin
