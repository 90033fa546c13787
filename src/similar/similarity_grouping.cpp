/*
 * Implements the grouping shared by similarity searches and the conversion of its groups into
 * duplicates rows. GroupAroundReferences walks the caller's order, keeps a flag per item for those
 * already grouped and builds each group from the candidates a reference's query returns.
 * SimilarGroupsAsRows then keeps one name per physical file in each group and emits rows that
 * share the group's key, numbering only each group's first row. HexKey formats the hashes those
 * keys carry.
 */
#include "similar/similarity_grouping.h"

#include <algorithm>

namespace orvalin {

std::vector<SimilarityGroup> GroupAroundReferences(std::span<const std::size_t> order,
                                                   const SimilarCandidates& candidates,
                                                   const SimilarityOf& similarity, int match_percent,
                                                   const std::function<bool()>& stop) {
  std::size_t count = 0;
  // The flag vector is sized from the largest index in `order`: order {2, 0, 5} gives 6 flags;
  // candidates at or beyond that count are ignored.
  for (const std::size_t item : order) count = std::max(count, item + 1);
  std::vector<bool> grouped(count, false);
  std::vector<SimilarityGroup> groups;
  std::vector<std::uint32_t> near;
  for (const std::size_t reference : order) {
    // An item already placed in a group never becomes a reference of its own.
    if (grouped[reference]) continue;
    // Polled only before a new reference, so every group returned is complete.
    if (stop && stop()) break;
    near.clear();
    candidates(reference, near);
    std::sort(near.begin(), near.end());
    // Duplicated candidates are removed so no item is compared twice or joins a group twice.
    near.erase(std::unique(near.begin(), near.end()), near.end());
    SimilarityGroup group{{reference, 100}};
    for (const std::uint32_t other : near) {
      // Skips the reference itself, out-of-range ids and items already claimed by an earlier,
      // better reference.
      if (other == reference || other >= count || grouped[other]) continue;
      const int alike = similarity(reference, other);
      if (alike >= match_percent) group.push_back({other, alike});
    }
    // A reference without a match stays ungrouped and may still join a later reference's group.
    if (group.size() < 2) continue;
    // The reference stays at the front; others go by similarity, equal similarities by item index.
    std::sort(group.begin() + 1, group.end(), [](const SimilarMember& a, const SimilarMember& b) {
      return a.similarity != b.similarity ? a.similarity > b.similarity : a.item < b.item;
    });
    // Items are flagged only once their group is kept, so a dropped single-item group claims
    // nothing.
    for (const SimilarMember& member : group) grouped[member.item] = true;
    groups.push_back(std::move(group));
  }
  return groups;
}

bool IsSimilarGroupKey(std::string_view content_key) {
  return content_key.starts_with(kSimilarGroupKeyPrefix);
}

std::string HexKey(std::uint64_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // Sixteen nibbles, most significant first and zero-padded: 0x1F gives "000000000000001F".
  for (int shift = 60; shift >= 0; shift -= 4) text += kHex[(value >> shift) & 0xF];
  return text;
}

SimilarGroupRows SimilarGroupsAsRows(const SearchFileList& files, std::span<const SimilarityGroup> groups,
                                     const std::function<std::size_t(std::size_t)>& file_of,
                                     const std::function<std::string(std::size_t)>& key_of) {
  SimilarGroupRows out;
  std::int32_t group_number = 0;
  for (const SimilarityGroup& group : groups) {
    // A second name of a file already in the group adds nothing to remove.
    SimilarityGroup physical;
    // Each member is compared with every name kept so far, so the first name of each physical
    // file, in group order, is the one kept.
    for (const SimilarMember& member : group) {
      const TSearchFilesData& data = files[file_of(member.item)].Data;
      const bool seen = std::any_of(physical.begin(), physical.end(), [&](const SimilarMember& kept) {
        return SamePhysicalFile(files[file_of(kept.item)].Data, data);
      });
      if (!seen) physical.push_back(member);
    }
    // A group left with one physical file produces no rows and uses up no group number.
    if (physical.size() < 2) continue;
    const CompactText shared_key(std::string(kSimilarGroupKeyPrefix) + key_of(physical.front().item));
    ++group_number;
    for (std::size_t i = 0; i < physical.size(); ++i) {
      TDuplicateFilesData row =
          MakeDuplicateRow(files[file_of(physical[i].item)].Data, i == 0 ? group_number : 0);
      row.ContentKey = shared_key;
      // Every row starts unmarked.
      out.Rows.push_back({std::move(row), false});
      out.Members.push_back(physical[i]);
    }
  }
  return out;
}

}  // namespace orvalin
