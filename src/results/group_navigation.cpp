#include "results/group_navigation.h"

#include <algorithm>

namespace orvalin {

std::optional<std::size_t> NextGroupStart(const DuplicateFileList& rows, std::size_t focused) {
  for (std::size_t i = focused + 1; i < rows.size(); ++i) {
    if (rows[i].Data.GroupNumber != 0) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> PreviousGroupStart(const DuplicateFileList& rows, std::size_t focused) {
  for (std::size_t i = std::min(focused, rows.size()); i-- > 0;) {
    if (rows[i].Data.GroupNumber != 0) return i;
  }
  return std::nullopt;
}

}  // namespace orvalin
