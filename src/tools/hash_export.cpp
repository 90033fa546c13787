/*
 * Formats result rows for two kinds of saved lists: export lines built column by column by
 * ExportLine and written with CR LF as UTF-8 or UTF-16LE, and md5sum or sha1sum lists built only
 * from rows whose key is a whole-file hex digest. Both saves go through WriteBytes, which writes
 * via WriteFileAtomically and turns any exception into the returned text, so an empty string means
 * success.
 */
#include "tools/hash_export.h"

#include <cctype>
#include <exception>
#include <fstream>
#include <optional>

#include "hash/hash_algorithm.h"
#include "search/content_phase.h"
#include "storage/atomic_file_write.h"
#include "text/utf16_text.h"

namespace orvalin {

namespace {

// Caps the hash column, counted after the "$ " prefix is removed.
constexpr std::size_t kMaxHashColumnLength = 250;

std::pair<std::string_view, std::string_view> QuotePair(ExportQuote quote) {
  switch (quote) {
    case ExportQuote::kSingle:
      return {"'", "'"};
    case ExportQuote::kDouble:
      return {"\"", "\""};
    case ExportQuote::kBrackets:
      return {"[", "]"};
    case ExportQuote::kAngles:
      return {"<", ">"};
    case ExportQuote::kNone:
      break;
  }
  return {"", ""};
}

std::string ColumnText(ExportColumn column, std::string_view key, std::string_view path, std::int64_t size,
                       ExportQuote quote) {
  const auto [open, close] = QuotePair(quote);
  switch (column) {
    case ExportColumn::kHash:
      // Only a key starting with "$ " loses it; an error text or empty key is written as stored.
      // Hash and size columns are never quoted.
      if (key.starts_with("$ ")) key.remove_prefix(2);
      return std::string(key.substr(0, kMaxHashColumnLength));
    case ExportColumn::kFullPath:
      return std::string(open) + std::string(path) + std::string(close);
    case ExportColumn::kFileName:
      return std::string(open) + std::string(LastPathComponent(path)) + std::string(close);
    case ExportColumn::kSize:
      return std::to_string(size);
    case ExportColumn::kEmpty:
      break;
  }
  return {};
}

template <class Rows>
std::vector<std::string> LinesOf(const Rows& rows, const ExportOptions& options) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    if (options.only_marked && !row.Marked) continue;
    lines.push_back(ExportLine(row.Data.ContentKey, row.Data.FullPath, row.Data.Size, options));
  }
  return lines;
}

// Exactly `length` characters, each 0-9, a-f or A-F; the length comes from the algorithm's
// digest_length.
bool IsHexDigest(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

template <class Rows>
ChecksumList ChecksumListOf(const Rows& rows, std::string_view algorithm_name, std::int64_t content_limit,
                            bool only_marked) {
  ChecksumList list;
  const std::optional<HashAlgorithm> algorithm = HashAlgorithmFromName(algorithm_name);
  // Only MD5 and SHA1 pass: a name HashAlgorithmFromName rejects, or one without a checksum tool,
  // ends the list with an error and no lines.
  if (!algorithm || ChecksumToolName(algorithm_name).empty()) {
    list.error = "The checksum-tool format needs MD5 or SHA1 digests; these are " +
                 (algorithm_name.empty() ? std::string("none") : std::string(algorithm_name)) +
                 ". Search again comparing contents by MD5 or SHA1.";
    return list;
  }
  const auto length = static_cast<std::size_t>(FindHashAlgorithm(*algorithm)->digest_length);
  for (const auto& row : rows) {
    if (only_marked && !row.Marked) continue;
    std::string_view key = row.Data.ContentKey;
    // A row is listed only when DigestedLength for its size and the search's content limit equals
    // the size; otherwise, like a missing or malformed key, it is counted in left_out.
    const bool whole_file = DigestedLength(row.Data.Size, content_limit) == row.Data.Size;
    if (!key.starts_with("$ ") || !IsHexDigest(key.substr(2), length) || !whole_file) {
      ++list.left_out;
      continue;
    }
    list.lines.push_back(ChecksumToolLine(key.substr(2), row.Data.FullPath));
  }
  return list;
}

std::string WriteBytes(const std::string& path, const std::string& bytes) {
  try {
    WriteFileAtomically(path, [&bytes](const std::string& temp_path) {
      std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      // close() flushes first, so checking the stream after it also catches a failed final write,
      // which then reaches the catch below as an error text.
      if (!out) throw FileWriteError("Cannot write " + temp_path);
    });
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

}  // namespace

std::string_view ChecksumToolName(std::string_view algorithm_name) {
  const std::optional<HashAlgorithm> algorithm = HashAlgorithmFromName(algorithm_name);
  // An unknown name is an empty optional, which compares unequal to both, so it gets an empty
  // name.
  if (algorithm == HashAlgorithm::kMd5) return "md5sum";
  if (algorithm == HashAlgorithm::kSha1) return "sha1sum";
  return {};
}

std::string ChecksumToolLine(std::string_view hex_digest, std::string_view full_path) {
  // For digest "AB12" and path C:\x the line becomes \ab12  C:\\x: a backslash opens the line and
  // the path's backslash is doubled; a path without backslash, LF or CR is copied unchanged after
  // two blanks.
  const bool escaped = full_path.find_first_of("\\\n\r") != std::string_view::npos;
  std::string line;
  line.reserve(hex_digest.size() + full_path.size() + 4);
  if (escaped) line += '\\';
  for (char c : hex_digest) line += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  line += "  ";
  for (char c : full_path) {
    if (escaped && c == '\\') {
      line += "\\\\";
    } else if (escaped && c == '\n') {
      line += "\\n";
    } else if (escaped && c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line;
}

ChecksumList MakeChecksumList(const SearchFileList& rows, std::string_view algorithm_name,
                              std::int64_t content_limit, bool only_marked) {
  return ChecksumListOf(rows, algorithm_name, content_limit, only_marked);
}

ChecksumList MakeChecksumList(const DuplicateFileList& rows, std::string_view algorithm_name,
                              std::int64_t content_limit, bool only_marked) {
  return ChecksumListOf(rows, algorithm_name, content_limit, only_marked);
}

std::string ChecksumProposedFileName(std::string_view algorithm_name) {
  // Every name other than SHA1's, an unknown one included, proposes "MD5SUMS".
  return ChecksumToolName(algorithm_name) == "sha1sum" ? "SHA1SUMS" : "MD5SUMS";
}

std::string ChecksumFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    // LF only, with no CR, and the last line is ended too.
    bytes += '\n';
  }
  return bytes;
}

std::string SaveChecksumFile(const std::string& path, const std::vector<std::string>& lines) {
  return WriteBytes(path, ChecksumFileBytes(lines));
}

std::string ExportLine(std::string_view content_key, std::string_view full_path, std::int64_t size,
                       const ExportOptions& options) {
  std::string line;
  // With the default columns (hash, full path, empty), separator " " and double quotes, key "$ AB"
  // and path /x/y give AB "/x/y" followed by a blank, since the path column is not the last.
  for (std::size_t i = 0; i < options.columns.size(); ++i) {
    const ExportColumn column = options.columns[i];
    line += ColumnText(column, content_key, full_path, size, options.quote);
    // Columns 1 and 2 are followed by the separator unless they are empty; column 3 never.
    if (i + 1 < options.columns.size() && column != ExportColumn::kEmpty) line += options.separator;
  }
  return line;
}

std::vector<std::string> ExportLines(const SearchFileList& rows, const ExportOptions& options) {
  return LinesOf(rows, options);
}

std::vector<std::string> ExportLines(const DuplicateFileList& rows, const ExportOptions& options) {
  return LinesOf(rows, options);
}

std::string ExportFileBytes(const std::vector<std::string>& lines, bool unicode) {
  std::string bytes;
  // FF FE is the UTF-16 little-endian byte-order mark; the 8-bit branch writes the lines' bytes
  // unchanged.
  if (unicode) bytes = "\xFF\xFE";
  for (const std::string& line : lines) {
    if (unicode) {
      AppendUtf16Le(bytes, line);
      AppendUtf16Le(bytes, "\r\n");
    } else {
      bytes += line;
      bytes += "\r\n";
    }
  }
  return bytes;
}

std::vector<std::string> SplitExportText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // A CR directly followed by LF is one break, so "a\r\n\r\nb" splits into "a", "" and "b";
    // empty text gives no lines, and only text after the last break adds a final line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string SaveExportFile(const std::string& path, const std::vector<std::string>& lines, bool unicode) {
  return WriteBytes(path, ExportFileBytes(lines, unicode));
}

std::string ExportProposedFileName(std::string_view algorithm_name, bool unicode) {
  // The algorithm name becomes the extension: "MD5" proposes "myfile.MD5".
  return std::string(unicode ? "myfile_unicode." : "myfile.") + std::string(algorithm_name);
}

}  // namespace orvalin
