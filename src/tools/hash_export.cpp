#include "tools/hash_export.h"

#include <exception>
#include <fstream>

#include "storage/atomic_file_write.h"
#include "text/utf16_text.h"

namespace orvalin {

namespace {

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

}  // namespace

std::string ExportLine(std::string_view content_key, std::string_view full_path, std::int64_t size,
                       const ExportOptions& options) {
  std::string line;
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
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string SaveExportFile(const std::string& path, const std::vector<std::string>& lines, bool unicode) {
  const std::string bytes = ExportFileBytes(lines, unicode);
  try {
    WriteFileAtomically(path, [&bytes](const std::string& temp_path) {
      std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) throw FileWriteError("Cannot write " + temp_path);
    });
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

std::string ExportProposedFileName(std::string_view algorithm_name, bool unicode) {
  return std::string(unicode ? "myfile_unicode." : "myfile.") + std::string(algorithm_name);
}

}  // namespace orvalin
