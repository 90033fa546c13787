/*
 * Turns the fifteen hash rows into texts for one file: a row's algorithm id goes to DigestFile,
 * and the digest or error comes back as "$ " plus capitals, the prefix that HashRowCopyText and
 * the export's hash column strip again. CalculateCheckedHashRows clears every text and records the
 * file in the history before computing, then copies in only the rows its worker finished.
 */
#include "tools/hash_calculator.h"

#include <algorithm>
#include <filesystem>

#include "hash/file_digest.h"
#include "hash/hash_status.h"
#include "text/ascii_case.h"
#include "tools/hash_calculator_worker.h"

namespace orvalin {

namespace {

// A link to a file is hashed through: reading harms nothing.
bool FileExists(const std::string& path) {
  // The error_code overload makes a missing or unreadable path return false instead of throwing.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

const std::array<HashCalculatorRow, kHashCalculatorRowCount>& HashCalculatorRows() {
  // A function-local static built once on first use; each row's last field is cast to
  // HashAlgorithm by HashCalculatorRowText.
  static const std::array<HashCalculatorRow, kHashCalculatorRowCount> rows = {{
      {"btnAdler32", "cb_btnAdler32", "Adler32", 262},
      {"btnCRC32", "cb_btnCRC32", "CRC32", 260},
      {"btnCRC32b", "cb_btnCRC32b", "CRC32b", 261},
      {"btnHAVAL128", "cb_btnHAVAL128", "HAVAL 128", 264},
      {"btnHAVAL160", "cb_btnHAVAL160", "HAVAL 160", 265},
      {"btnHAVAL192", "cb_btnHAVAL192", "HAVAL 192", 266},
      {"btnMD2", "cb_btnMD2", "MD2", 257},
      {"btnMD4", "cb_btnMD4", "MD4", 258},
      {"btnMD5", "cb_btnMD5", "MD5", 259},
      {"btnRIPEMD128", "cb_btnRIPEMD128", "RIPE-MD128", 276},
      {"btnRIPEMD160", "cb_btnRIPEMD160", "RIPE-MD160", 277},
      {"btnSHA1", "cb_btnSHA1", "SHA1", 269},
      {"btnTIGER128", "cb_btnTIGER128", "TIGER 128", 273},
      {"btnTIGER160", "cb_btnTIGER160", "TIGER 160", 274},
      {"btnTIGER192", "cb_btnTIGER192", "TIGER 192", 275},
  }};
  return rows;
}

std::string HashCalculatorRowText(std::uint32_t algorithm_id, const std::string& path,
                                  const std::atomic<bool>* stop) {
  if (!FileExists(path)) return std::string(kFileNotFoundText);
  FileDigestRequest request;
  request.algorithm = static_cast<HashAlgorithm>(algorithm_id);
  request.stop = stop;
  request.read_in_pieces = true;
  request.read_method = ReadMethod::kMapHugePages;
  const FileDigest digest = DigestFile(path, request);
  const std::string text =
      digest.status == HashStatus::kOk ? digest.text : "Error: " + std::string(HashErrorText(digest.status));
  return "$ " + AsciiUpper(text);
}

std::string HashRowCopyText(std::string_view row_text) {
  // A text of at most two characters, such as a bare "$ " or an empty row, copies nothing.
  if (row_text.size() <= 2) return {};
  return std::string(row_text.substr(2, 200));
}

bool UpdateHashHistory(std::vector<std::string>& history, const std::string& path) {
  if (!FileExists(path)) return false;
  // Removing an earlier entry before inserting at the front keeps each path once; a missing file
  // leaves the history unchanged.
  auto it = std::find(history.begin(), history.end(), path);
  if (it != history.end()) history.erase(it);
  history.insert(history.begin(), path);
  if (history.size() > kHashHistoryLimit) history.resize(kHashHistoryLimit);
  return true;
}

std::vector<int> BeginCheckedHashRows(const std::string& path,
                                      const std::array<bool, kHashCalculatorRowCount>& checked,
                                      std::array<std::string, kHashCalculatorRowCount>& row_texts,
                                      std::vector<std::string>& history) {
  for (std::string& text : row_texts) text.clear();
  // The result is ignored: a missing file still yields its checked rows, and each of them then
  // shows "File not found".
  UpdateHashHistory(history, path);
  std::vector<int> rows;
  for (int i = 0; i < kHashCalculatorRowCount; ++i)
    if (checked[static_cast<std::size_t>(i)]) rows.push_back(i);
  return rows;
}

void CalculateCheckedHashRows(const std::string& path,
                              const std::array<bool, kHashCalculatorRowCount>& checked,
                              std::array<std::string, kHashCalculatorRowCount>& row_texts,
                              std::vector<std::string>& history) {
  // Run() computes on this thread with no cancel, so every valid checked row is done; unchecked
  // rows keep the text cleared above.
  HashCalculatorWorker worker(path, BeginCheckedHashRows(path, checked, row_texts, history));
  worker.Run();
  const HashCalculatorProgress done = worker.Progress();
  for (int row : worker.rows())
    row_texts[static_cast<std::size_t>(row)] = done.row_texts[static_cast<std::size_t>(row)];
}

}  // namespace orvalin
