#include "similar/picture_grouping.h"

#include <algorithm>
#include <numeric>

#include "similar/hamming_index.h"

namespace orvalin {

std::vector<PictureGroup> GroupSimilarPictures(std::span<const PictureToGroup> pictures, int match_percent,
                                               const std::function<bool()>& stop) {
  std::vector<std::uint64_t> hashes;
  hashes.reserve(pictures.size());
  for (const PictureToGroup& picture : pictures) hashes.push_back(picture.fingerprint.hash);
  const HammingIndex index(hashes);
  const int radius = HashRadiusFor(match_percent);

  std::vector<std::size_t> order(pictures.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (pictures[a].pixels != pictures[b].pixels) return pictures[a].pixels > pictures[b].pixels;
    return pictures[a].bytes > pictures[b].bytes;
  });

  std::vector<bool> grouped(pictures.size(), false);
  std::vector<PictureGroup> groups;
  std::vector<std::uint32_t> near;
  for (const std::size_t reference : order) {
    if (grouped[reference]) continue;
    if (stop && stop()) break;
    near.clear();
    index.Within(pictures[reference].fingerprint.hash, radius, near);
    PictureGroup group{{reference, 100}};
    for (const std::uint32_t other : near) {
      if (other == reference || grouped[other]) continue;
      const int similarity = PictureSimilarity(pictures[reference].fingerprint, pictures[other].fingerprint);
      if (similarity >= match_percent) group.push_back({other, similarity});
    }
    if (group.size() < 2) continue;
    std::sort(group.begin() + 1, group.end(), [](const GroupedPicture& a, const GroupedPicture& b) {
      return a.similarity != b.similarity ? a.similarity > b.similarity : a.picture < b.picture;
    });
    for (const GroupedPicture& member : group) grouped[member.picture] = true;
    groups.push_back(std::move(group));
  }
  return groups;
}

bool IsPictureGroupKey(std::string_view content_key) {
  return content_key.starts_with(kPictureGroupKeyPrefix);
}

PictureGroupRows PictureGroupsAsRows(const SearchFileList& files, std::span<const FoundPicture> pictures,
                                     int match_percent, const std::function<bool()>& stop) {
  std::vector<PictureToGroup> to_group;
  to_group.reserve(pictures.size());
  for (const FoundPicture& picture : pictures) {
    to_group.push_back(
        {picture.fingerprint, std::int64_t{picture.width} * picture.height, files[picture.file].Data.Size});
  }
  PictureGroupRows out;
  std::int32_t group_number = 0;
  for (PictureGroup& group : GroupSimilarPictures(to_group, match_percent, stop)) {
    // A second name of a file already in the group adds nothing to remove.
    PictureGroup physical;
    for (const GroupedPicture& member : group) {
      const TSearchFilesData& data = files[pictures[member.picture].file].Data;
      const bool seen = std::any_of(physical.begin(), physical.end(), [&](const GroupedPicture& kept) {
        return SamePhysicalFile(files[pictures[kept.picture].file].Data, data);
      });
      if (!seen) physical.push_back(member);
    }
    if (physical.size() < 2) continue;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string key(kPictureGroupKeyPrefix);
    const std::uint64_t hash = pictures[physical.front().picture].fingerprint.hash;
    for (int shift = 60; shift >= 0; shift -= 4) key += kHex[(hash >> shift) & 0xF];
    const CompactText shared_key(key);
    ++group_number;
    for (std::size_t i = 0; i < physical.size(); ++i) {
      const FoundPicture& picture = pictures[physical[i].picture];
      TDuplicateFilesData row = MakeDuplicateRow(files[picture.file].Data, i == 0 ? group_number : 0);
      row.ContentKey = shared_key;
      out.Rows.push_back({std::move(row), false});
      out.Facts.push_back(
          {picture.width, picture.height, picture.format, static_cast<std::uint8_t>(physical[i].similarity)});
    }
  }
  return out;
}

}  // namespace orvalin
