// The file hash calculator's logic: its fifteen rows, the text a row shows
// for a file, the copy text of a row, and the history of files.
// Computing a row reads the whole file on the calling thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

inline constexpr int kHashCalculatorRowCount = 15;
inline constexpr std::size_t kHashHistoryLimit = 15;
inline constexpr std::string_view kFileNotFoundText = "File not found";
inline constexpr std::string_view kPleaseWaitText = "Please wait ...";

struct HashCalculatorRow {
  std::string_view key;        // stored record name of the row text, "btnAdler32"
  std::string_view check_key;  // stored record name of its check box, "cb_btnAdler32"
  std::string_view caption;    // button caption, "Adler32"
  std::uint32_t algorithm_id;  // engine id
};

// The rows in window order: Adler32, CRC32, CRC32b, HAVAL 128/160/192, MD2,
// MD4, MD5, RIPE-MD128/160, SHA1, TIGER 128/160/192.
const std::array<HashCalculatorRow, kHashCalculatorRowCount>& HashCalculatorRows();

// What row `algorithm_id` shows for `path`: "File not found" when no such file
// exists, else "$ " and the digest, or "$ " and "Error: " with the engine's
// text, in capitals. `stop`, when set, ends the read early (the text then
// shows a read error).
std::string HashCalculatorRowText(std::uint32_t algorithm_id, const std::string& path,
                                  const std::atomic<bool>* stop = nullptr);

// The part of a row text the copy button copies: from its third character
// (past "$ "), at most 200 characters.
std::string HashRowCopyText(std::string_view row_text);

// "Calculate Hash (all types)" history step: an existing file moves to (or
// is put at) the top, and the list is cut to 15 entries. Returns whether the
// file existed.
bool UpdateHashHistory(std::vector<std::string>& history, const std::string& path);

// The first step of "Calculate Hash (all types)": empties every row text,
// updates the history, and returns the checked rows in order, to compute next
// (see hash_calculator_worker.h).
std::vector<int> BeginCheckedHashRows(const std::string& path,
                                      const std::array<bool, kHashCalculatorRowCount>& checked,
                                      std::array<std::string, kHashCalculatorRowCount>& row_texts,
                                      std::vector<std::string>& history);

// "Calculate Hash (all types)" on the calling thread: the first step, then
// each checked row computed by a HashCalculatorWorker.
void CalculateCheckedHashRows(const std::string& path,
                              const std::array<bool, kHashCalculatorRowCount>& checked,
                              std::array<std::string, kHashCalculatorRowCount>& row_texts,
                              std::vector<std::string>& history);

}  // namespace orvalin
