// The duplicates list as CSV (RFC 4180) for spreadsheets: one header line,
// then group number, path, size, modification time, key and mark of each row.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "search/file_records.h"

namespace orvalin::cli {

// Appends one field, quoted when it holds a comma, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view field);
void WriteDuplicatesCsv(std::ostream& out, const DuplicateFileList& duplicates);

}  // namespace orvalin::cli
