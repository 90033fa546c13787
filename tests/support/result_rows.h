// Small builders of result rows for tests.
#pragma once

#include <string>
#include <vector>

#include "search/file_records.h"

namespace orvalin::testing {

// Sets only path, size and mark; every other field keeps its default value.
inline SearchFileRow SearchedRow(std::string path, std::int64_t size = 0, bool marked = false) {
  SearchFileRow row;
  row.Data.FullPath = std::move(path);
  row.Data.Size = size;
  row.Marked = marked;
  return row;
}

inline DuplicateFileRow DuplicateRow(std::string path, std::int32_t group, bool marked = false,
                                     std::int64_t size = 0) {
  DuplicateFileRow row;
  row.Data.FullPath = std::move(path);
  row.Data.GroupNumber = group;
  row.Data.Size = size;
  row.Marked = marked;
  return row;
}

// Duplicate groups of the given sizes, marked as a search leaves them; paths
// are "/g<group>/<member>".
inline DuplicateFileList Groups(std::initializer_list<int> sizes) {
  DuplicateFileList rows;
  int group = 0;
  for (int size : sizes) {
    ++group;
    for (int member = 0; member < size; ++member) {
      // Only the first member of a group carries the group number and stays unmarked. Later
      // members get 0 and are marked, so a group of 3 yields the marks false, true, true.
      rows.push_back(DuplicateRow("/g" + std::to_string(group) + "/" + std::to_string(member),
                                  member == 0 ? group : 0, member != 0));
    }
  }
  return rows;
}

template <class Rows>
std::vector<bool> Marks(const Rows& rows) {
  std::vector<bool> marks;
  for (const auto& row : rows) marks.push_back(row.Marked);
  return marks;
}

}  // namespace orvalin::testing
