// The rows of a list a marking command acts on: every row, or only the rows a
// filtered list shows. A command never touches a row the user cannot see.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace orvalin {

class RowScope {
 public:
  // Every row.
  RowScope() = default;
  // Only the rows `shown` (list indexes) of a list of `list_size` rows.
  RowScope(std::size_t list_size, std::span<const std::size_t> shown) : every_row_(false), in_(list_size) {
    for (std::size_t row : shown)
      if (row < list_size) in_[row] = true;
  }

  bool Contains(std::size_t row) const { return every_row_ || (row < in_.size() && in_[row]); }

 private:
  bool every_row_ = true;
  std::vector<bool> in_;
};

}  // namespace orvalin
