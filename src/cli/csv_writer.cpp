/*
 * Writes the duplicate list as CSV with CRLF line ends, quoting a field only when it holds a
 * comma, a quote or a line break. Rows collect in one string that is flushed to the stream
 * whenever it passes 65536 bytes, so a large list is never held whole.
 */
#include "csv_writer.h"

#include "record_fields.h"

namespace orvalin::cli {

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    // Each quote inside a quoted field is doubled: a"b is written as "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void WriteDuplicatesCsv(std::ostream& out, const DuplicateFileList& duplicates) {
  std::string text = "group,path,size,modified,key,marked\r\n";
  std::int32_t group = 0;
  for (const DuplicateFileRow& row : duplicates) {
    // Only the first row of a group carries its number.
    if (row.Data.GroupNumber != 0) group = row.Data.GroupNumber;
    // Rows after a group's first carry 0, so the last nonzero number is repeated on each row of
    // the group.
    text += std::to_string(group) + ",";
    AppendCsvField(text, row.Data.FullPath);
    text += "," + std::to_string(row.Data.Size) + ",";
    AppendCsvField(text, IsoLocalDateTime(row.Data.WriteTime));
    text += ",";
    AppendCsvField(text, row.Data.ContentKey);
    text += row.Marked ? ",1\r\n" : ",0\r\n";
    if (text.size() > (1 << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
}

}  // namespace orvalin::cli
