// What every similarity search (pictures, music) shares once its files are
// read: grouping around references, and the duplicates rows such groups
// become.
//
// Grouping: items are taken in the caller's order (best first); each one not
// yet grouped becomes a reference, and every other ungrouped item among its
// candidates whose similarity to it reaches the match level joins its group.
// The candidates come from an index, so the work grows with the number of
// near items, not with the square of all; every member is compared with its
// reference itself, so no chain of small steps joins two items that differ.
//
// Plain functions; any thread. `stop` is polled between references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/file_records.h"

namespace orvalin {

struct SimilarMember {
  std::size_t item = 0;  // index into the grouped items
  int similarity = 0;    // to the group's reference; 100 for the reference itself
  bool operator==(const SimilarMember&) const = default;
};
// The reference first, then the others by similarity (highest first), then
// by their index.
using SimilarityGroup = std::vector<SimilarMember>;

// Appends to `out` the items that may be similar to `reference` (any
// superset of those that are; the reference itself may be among them).
using SimilarCandidates = std::function<void(std::size_t reference, std::vector<std::uint32_t>& out)>;
// How alike two items are, 0-100.
using SimilarityOf = std::function<int(std::size_t reference, std::size_t other)>;

// Groups of two or more items, ordered by their references.
std::vector<SimilarityGroup> GroupAroundReferences(std::span<const std::size_t> order,
                                                   const SimilarCandidates& candidates,
                                                   const SimilarityOf& similarity, int match_percent,
                                                   const std::function<bool()>& stop = {});

// Every similarity group's content key starts so. Such a key is never a
// digest: the files of the group look or sound alike but are not proven to
// hold the same bytes, so they are never linked, and removed only when the
// user allows files not proven identical.
inline constexpr std::string_view kSimilarGroupKeyPrefix = "~ ";
bool IsSimilarGroupKey(std::string_view content_key);

// The duplicates rows of `groups` (file_of(item) is the item's index in
// `files`; a group's rows share the key kSimilarGroupKeyPrefix + key_of(its
// reference)) and the member each row shows. Hard links of one file count
// once: a group needs two physical files. Rows start unmarked.
struct SimilarGroupRows {
  DuplicateFileList Rows;
  std::vector<SimilarMember> Members;  // one per row
};
SimilarGroupRows SimilarGroupsAsRows(const SearchFileList& files, std::span<const SimilarityGroup> groups,
                                     const std::function<std::size_t(std::size_t)>& file_of,
                                     const std::function<std::string(std::size_t)>& key_of);

// A 64-bit value in 16 capital hex digits, as group keys show hashes.
std::string HexKey(std::uint64_t value);

}  // namespace orvalin
