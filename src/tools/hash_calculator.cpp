#include "tools/hash_calculator.h"

#include <algorithm>
#include <filesystem>

#include "hash/hash_engine.h"
#include "hash/hash_status.h"
#include "text/ascii_case.h"

namespace orvalin {

namespace {

// A link to a file is hashed through: reading harms nothing.
bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

const std::array<HashCalculatorRow, kHashCalculatorRowCount>& HashCalculatorRows() {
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

std::string HashCalculatorRowText(std::uint32_t algorithm_id, const std::string& path) {
  if (!FileExists(path)) return std::string(kFileNotFoundText);
  std::string digest;
  const HashStatus status = HashFile(static_cast<HashAlgorithm>(algorithm_id), path, digest);
  const std::string text =
      status == HashStatus::kOk ? digest : "Error: " + std::string(HashErrorText(status));
  return "$ " + AsciiUpper(text);
}

std::string HashRowCopyText(std::string_view row_text) {
  if (row_text.size() <= 2) return {};
  return std::string(row_text.substr(2, 200));
}

bool UpdateHashHistory(std::vector<std::string>& history, const std::string& path) {
  if (!FileExists(path)) return false;
  auto it = std::find(history.begin(), history.end(), path);
  if (it != history.end()) history.erase(it);
  history.insert(history.begin(), path);
  if (history.size() > kHashHistoryLimit) history.resize(kHashHistoryLimit);
  return true;
}

void CalculateCheckedHashRows(const std::string& path,
                              const std::array<bool, kHashCalculatorRowCount>& checked,
                              std::array<std::string, kHashCalculatorRowCount>& row_texts,
                              std::vector<std::string>& history) {
  for (std::string& text : row_texts) text.clear();
  UpdateHashHistory(history, path);
  const auto& rows = HashCalculatorRows();
  for (int i = 0; i < kHashCalculatorRowCount; ++i) {
    if (checked[i]) row_texts[i] = HashCalculatorRowText(rows[i].algorithm_id, path);
  }
}

}  // namespace orvalin
