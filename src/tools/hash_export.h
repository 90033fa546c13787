// The hash-sum lists the export tool writes: one line per result row with up
// to three columns (hash, path, name, size), a separator and quotes around
// file names; and the bytes of the saved file, 8-bit (UTF-8) or UTF-16LE with
// its byte-order mark, every line ended by CR LF. Pure functions; thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/file_records.h"

namespace orvalin {

// The column choices in the order of their lists.
enum class ExportColumn { kEmpty = 0, kHash = 1, kFullPath = 2, kFileName = 3, kSize = 4 };
// The file-name formats: filename, 'filename', "filename", [filename], <filename>.
enum class ExportQuote { kNone = 0, kSingle = 1, kDouble = 2, kBrackets = 3, kAngles = 4 };

// The separators offered, in list order.
inline constexpr std::array<std::string_view, 7> kExportSeparators = {" ", ";", ",", ":", "|", "/", "\\"};

struct ExportOptions {
  std::array<ExportColumn, 3> columns{ExportColumn::kHash, ExportColumn::kFullPath, ExportColumn::kEmpty};
  std::string separator = " ";
  ExportQuote quote = ExportQuote::kDouble;
  bool only_marked = false;
};

// One line for a file; `content_key` as stored ("$ " + digest, an error text or "").
std::string ExportLine(std::string_view content_key, std::string_view full_path, std::int64_t size,
                       const ExportOptions& options);

// The lines of every row (or every marked row) in list order.
std::vector<std::string> ExportLines(const SearchFileList& rows, const ExportOptions& options);
std::vector<std::string> ExportLines(const DuplicateFileList& rows, const ExportOptions& options);

// The bytes of a saved list: the lines as they are (UTF-8), or the mark FF FE
// and the lines in UTF-16LE; each line ends with CR LF.
std::string ExportFileBytes(const std::vector<std::string>& lines, bool unicode);
// Splits edited text back into lines at LF, CR LF or CR; a final line break adds no empty line.
std::vector<std::string> SplitExportText(std::string_view text);
// Writes the list to `path`, replacing the file in one piece (the caller has
// asked first). Returns "" or the reason it failed; the old file then stays.
std::string SaveExportFile(const std::string& path, const std::vector<std::string>& lines, bool unicode);

// The list `md5sum -c` and `sha1sum -c` read: per file the lower-case
// digest, two blanks and the path's exact bytes, each line ended by LF. A path
// holding a backslash, LF or CR is written the way GNU coreutils escapes it: a
// backslash opens the line and the name has "\\", "\n" and "\r" in their place.
struct ChecksumList {
  std::vector<std::string> lines;
  // Rows without a whole-file digest (unreadable, not digested, or digested
  // over their first part only): a checker would report them as failed.
  std::size_t left_out = 0;
  std::string error;  // set when the algorithm is one the tools do not know
};

// "md5sum" or "sha1sum" for the algorithms those tools check; "" otherwise.
std::string_view ChecksumToolName(std::string_view algorithm_name);
// One line of the list; `hex_digest` in any letter case.
std::string ChecksumToolLine(std::string_view hex_digest, std::string_view full_path);
// The lines of every row (or every marked row) whose key is a whole-file digest
// of `algorithm_name`; `content_limit` is the search's (0 = whole files).
ChecksumList MakeChecksumList(const SearchFileList& rows, std::string_view algorithm_name,
                              std::int64_t content_limit, bool only_marked);
ChecksumList MakeChecksumList(const DuplicateFileList& rows, std::string_view algorithm_name,
                              std::int64_t content_limit, bool only_marked);
// The name such lists usually have: "MD5SUMS" or "SHA1SUMS".
std::string ChecksumProposedFileName(std::string_view algorithm_name);
// The lines, each ended by LF, and the same written to `path` as SaveExportFile does.
std::string ChecksumFileBytes(const std::vector<std::string>& lines);
std::string SaveChecksumFile(const std::string& path, const std::vector<std::string>& lines);

// The proposed name of a save dialog: "myfile." or "myfile_unicode." and the algorithm name.
std::string ExportProposedFileName(std::string_view algorithm_name, bool unicode);

}  // namespace orvalin
