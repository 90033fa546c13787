#include "similar/hamming_index.h"

#include <algorithm>
#include <numeric>

#include "similar/picture_fingerprint.h"

namespace orvalin {
namespace {

// Insertion order matters to a BK-tree's depth: hashes inserted in sorted
// order share long prefixes, so they are inserted in a mixed order instead.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

HammingIndex::HammingIndex(std::span<const std::uint64_t> hashes) {
  std::vector<std::uint32_t> order(hashes.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint64_t ma = Mix(hashes[a]), mb = Mix(hashes[b]);
    return ma != mb ? ma < mb : a < b;
  });
  items_ = order;
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start;
    while (end < order.size() && hashes[order[end]] == hashes[order[start]]) ++end;
    Node node;
    node.hash = hashes[order[start]];
    node.first_item = static_cast<std::uint32_t>(start);
    node.item_count = static_cast<std::uint32_t>(end - start);
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    std::uint32_t at = 0;
    while (index != 0) {
      const auto distance = static_cast<std::uint32_t>(HammingDistance(nodes_[at].hash, node.hash));
      std::uint32_t child = nodes_[at].first_child;
      while (child != kNone && nodes_[child].distance != distance) child = nodes_[child].next_sibling;
      if (child == kNone) {
        nodes_[index].distance = distance;
        nodes_[index].next_sibling = nodes_[at].first_child;
        nodes_[at].first_child = index;
        break;
      }
      at = child;
    }
    start = end;
  }
}

void HammingIndex::Within(std::uint64_t hash, int radius, std::vector<std::uint32_t>& out) const {
  if (nodes_.empty() || radius < 0) return;
  std::vector<std::uint32_t> pending{0};
  while (!pending.empty()) {
    const Node& node = nodes_[pending.back()];
    pending.pop_back();
    const int distance = HammingDistance(node.hash, hash);
    if (distance <= radius)
      out.insert(out.end(), items_.begin() + node.first_item,
                 items_.begin() + node.first_item + node.item_count);
    for (std::uint32_t child = node.first_child; child != kNone; child = nodes_[child].next_sibling) {
      const int d = static_cast<int>(nodes_[child].distance);
      if (d >= distance - radius && d <= distance + radius) pending.push_back(child);
    }
  }
}

}  // namespace orvalin
