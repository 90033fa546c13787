// A hash index from FullPath to the rows of one result list, to find the twin
// rows of a file in the other list without scanning it. Paths compare exactly
// (byte by byte, case-sensitive).
//
// The index keeps views of the rows' paths: build it for one operation and
// drop it before the list gains or loses rows or a path changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "search/file_records.h"

namespace orvalin {

class PathIndex {
 public:
  explicit PathIndex(const SearchFileList& rows);
  explicit PathIndex(const DuplicateFileList& rows);

  // The first row (in list order) whose path is `path`.
  std::optional<std::size_t> First(std::string_view path) const;
  // Every row whose path is `path`, in list order.
  std::vector<std::size_t> All(std::string_view path) const;

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  template <class Rows>
  void Build(const Rows& rows);

  std::unordered_map<std::string_view, std::uint32_t> first_;
  std::vector<std::uint32_t> next_;  // next row with the same path, or kNone
};

}  // namespace orvalin
