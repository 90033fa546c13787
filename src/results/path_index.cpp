/*
 * Keeps one map from each path to its first row, plus a next-row link per row, so each path has
 * one chain of rows.
 */
#include "results/path_index.h"

namespace orvalin {

template <class Rows>
void PathIndex::Build(const Rows& rows) {
  first_.reserve(rows.size());
  next_.assign(rows.size(), kNone);
  // Walking backwards lets each new row head its chain, so chains run in list order.
  for (std::size_t i = rows.size(); i-- > 0;) {
    // For rows a, b, a: i=2 maps a to 2, and i=0 finds a, sets next_[0]=2 and makes 0 the head, so
    // All(a) gives 0, 2.
    auto [it, inserted] = first_.try_emplace(rows[i].Data.FullPath, static_cast<std::uint32_t>(i));
    if (!inserted) {
      next_[i] = it->second;
      it->second = static_cast<std::uint32_t>(i);
    }
  }
}

PathIndex::PathIndex(const SearchFileList& rows) { Build(rows); }
PathIndex::PathIndex(const DuplicateFileList& rows) { Build(rows); }

std::optional<std::size_t> PathIndex::First(std::string_view path) const {
  auto it = first_.find(path);
  if (it == first_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::size_t> PathIndex::All(std::string_view path) const {
  std::vector<std::size_t> rows;
  auto it = first_.find(path);
  for (std::uint32_t i = it == first_.end() ? kNone : it->second; i != kNone; i = next_[i]) rows.push_back(i);
  return rows;
}

}  // namespace orvalin
