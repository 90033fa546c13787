// Writing and reading tree streams (layout in tree_stream_format.h) for flat
// lists: every row is a top-level node with a check state, a node record, an
// optional caption and its 64-bit file size.
//
// Reading never goes outside the given bytes and never loops: every chunk is
// checked against what remains of its parent before it is used.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvalin {

// Carries one of the three "Unable to load tree structure, ..." texts.
class TreeStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TreeStreamWriter {
 public:
  // Appends the signature and the row count to `out`.
  TreeStreamWriter(std::string& out, std::uint32_t row_count);
  // Appends one row. `record` is the row's node record; an empty `caption`
  // writes no caption chunk.
  void AddRow(bool checked, std::string_view record, std::string_view caption_utf8, std::uint64_t file_size);

 private:
  std::string& out_;
};

struct TreeStreamRow {
  bool checked = false;
  std::string_view record;                 // empty when the row has no user chunk
  std::optional<std::uint64_t> file_size;  // from our size chunk, when present
};

// Calls `row` for every top-level row in order. `row` may throw
// TreeStreamError itself, for example for a record cut short.
// Throws TreeStreamError for a stream that is short, has another signature
// or a version above ours.
void ReadTreeStream(std::string_view stream, const std::function<void(const TreeStreamRow& row)>& row);

}  // namespace orvalin
