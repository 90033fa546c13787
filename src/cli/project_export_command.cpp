// orvalin-cli project export PROJECT [--dupes] [--only-marked] [--columns C1,C2,C3]
//   [--separator S] [--quote FORMAT] [--unicode] [--format columns|sum] [--output FILE]:
// the hash-sum list of a saved project's results, as the export window makes it.
#include <array>
#include <exception>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_registry.h"
#include "storage/project_file.h"
#include "tools/hash_export.h"

namespace orvalin::cli {
namespace {

// Every slot is first set to empty, so unlisted trailing columns stay empty; for example,
// "hash,path" gives hash, path, empty. Fails on an unknown name, an empty piece (as in
// "hash,,path" or a trailing comma), empty text, or a fourth name, which matches nothing once
// count reaches 3.
bool ParseColumns(const std::string& text, std::array<ExportColumn, 3>& columns) {
  static const std::pair<std::string_view, ExportColumn> kNames[] = {{"empty", ExportColumn::kEmpty},
                                                                     {"hash", ExportColumn::kHash},
                                                                     {"path", ExportColumn::kFullPath},
                                                                     {"name", ExportColumn::kFileName},
                                                                     {"size", ExportColumn::kSize}};
  columns.fill(ExportColumn::kEmpty);
  std::size_t count = 0, start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view name = std::string_view(text).substr(start, comma - start);
    bool known = false;
    for (const auto& [label, column] : kNames) {
      if (name == label && count < columns.size()) {
        columns[count++] = column;
        known = true;
      }
    }
    if (!known) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Matches exactly and is case-sensitive; on failure it returns false and leaves quote unchanged.
bool ParseQuote(const std::string& text, ExportQuote& quote) {
  static const std::pair<std::string_view, ExportQuote> kNames[] = {{"none", ExportQuote::kNone},
                                                                    {"single", ExportQuote::kSingle},
                                                                    {"double", ExportQuote::kDouble},
                                                                    {"brackets", ExportQuote::kBrackets},
                                                                    {"angles", ExportQuote::kAngles}};
  for (const auto& [label, value] : kNames) {
    if (text == label) {
      quote = value;
      return true;
    }
  }
  return false;
}

// Compares file identity, so a different spelling of the same path still matches. Any error, such
// as an output that does not exist yet, counts as not the same.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// The list `md5sum -c` reads; rows it could not check are left out and counted.
int WriteChecksumList(const Project& project, bool dupes, bool only_marked, const std::string& output,
                      CommandIo io) {
  // The algorithm and content limit come from the project's settings, which are what its stored
  // digests were made with.
  const std::string& algorithm = project.settings.hash_name;
  const std::int64_t limit = ContentLimitOfIndex(project.settings.content_limit_index);
  const ChecksumList list = dupes ? MakeChecksumList(project.duplicates, algorithm, limit, only_marked)
                                  : MakeChecksumList(project.searched, algorithm, limit, only_marked);
  if (!list.error.empty()) {
    io.err << "orvalin-cli project export: " << list.error << "\n";
    return kExitFailed;
  }
  if (output.empty()) {
    io.out << ChecksumFileBytes(list.lines);
    if (!io.out) return kExitFailed;
  } else if (const std::string error = SaveChecksumFile(output, list.lines); !error.empty()) {
    io.err << "orvalin-cli project export: " << error << "\n";
    return kExitFailed;
  }
  // Rows left out make the exit status a failure even though the list was written, so a script can
  // tell the list is incomplete.
  if (list.left_out == 0) return kExitOk;
  io.err << "orvalin-cli project export: " << list.left_out
         << " file(s) left out: no digest of the whole file (unreadable, or longer than the part the search "
            "digested)\n";
  return kExitFailed;
}

// Checks happen in a fixed order: option values, operands, output against the project, then
// format. All of them run before the project is loaded, so a usage error never reads the file.
int RunExport(const ParsedArguments& args, CommandIo io) {
  constexpr std::string_view kName = "project export";
  ExportOptions options;
  const bool dupes = args.Has("--dupes"), unicode = args.Has("--unicode");
  options.only_marked = args.Has("--only-marked");
  if (const auto columns = args.Last("--columns"); columns && !ParseColumns(*columns, options.columns)) {
    return UsageError(io, kName, "bad column list '" + *columns + "'");
  }
  if (const auto quote = args.Last("--quote"); quote && !ParseQuote(*quote, options.quote)) {
    return UsageError(io, kName, "unknown quote format '" + *quote + "'");
  }
  if (const auto separator = args.Last("--separator")) options.separator = *separator;
  const std::string output = args.Last("--output").value_or("");
  if (args.operands.size() > 1) return UsageError(io, kName, "more than one project given");
  if (args.operands.empty()) return UsageError(io, kName, "no project given");
  const std::string& project_path = args.operands.front();
  // This stops --output from overwriting the project being read.
  if (!output.empty() && SameFile(output, project_path)) {
    io.err << "orvalin-cli project export: the output would replace the project " << project_path << "\n";
    return kExitFailed;
  }

  const std::string format = args.Last("--format").value_or("columns");
  if (format != "columns" && format != "sum") return UsageError(io, kName, "unknown format '" + format + "'");
  const bool sum = format == "sum";
  // The sum layout is fixed, so any layout option given with it is a usage error instead of being
  // silently ignored.
  if (sum && (unicode || args.Has("--columns") || args.Has("--quote") || args.Has("--separator"))) {
    return UsageError(io, kName, "--format sum takes no --columns, --separator, --quote or --unicode");
  }

  Project project;
  try {
    std::error_code error;
    // A missing path or a folder is turned into an exception here, so it is reported through the
    // same catch as a load failure.
    if (!std::filesystem::is_regular_file(project_path, error)) throw std::runtime_error("No such file");
    LoadProjectFile(project_path, project);
  } catch (const std::exception& error) {
    io.err << "orvalin-cli project export: " << project_path << ": " << error.what() << "\n";
    return kExitFailed;
  }
  if (sum) return WriteChecksumList(project, dupes, options.only_marked, output, io);
  // The project keeps both lists; --dupes picks the duplicates, otherwise the searched files.
  const std::vector<std::string> lines =
      dupes ? ExportLines(project.duplicates, options) : ExportLines(project.searched, options);
  if (output.empty()) {
    io.out << ExportFileBytes(lines, unicode);
    return io.out ? kExitOk : kExitFailed;
  }
  // When writing to a file, only a non-empty error string from SaveExportFile counts as a failure.
  if (const std::string error = SaveExportFile(output, lines, unicode); !error.empty()) {
    io.err << "orvalin-cli project export: " << error << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND({"project export",
                     "write the hash-sum list of a project's results",
                     "[OPTIONS] PROJECT",
                     "Lists the searched files, or with --dupes the duplicates, one line each as the\n"
                     "export window makes it; lines end with CR LF. --format sum writes instead what\n"
                     "md5sum -c or sha1sum -c checks (digest, two blanks, path; LF line ends).",
                     {{"--dupes", "", "list the duplicates instead of the searched files"},
                      {"--only-marked", "", "list only marked rows"},
                      {"--columns", "C1,C2,C3", "empty, hash, path, name, size (default hash,path,empty)"},
                      {"--separator", "TEXT", "text between the columns"},
                      {"--quote", "FORMAT", "none, single, double, brackets, angles (default double)"},
                      {"--unicode", "", "write UTF-16 instead of 8-bit text"},
                      {"--format", "FORMAT",
                       "columns (default) or sum: the checksum tools' list, for MD5 and SHA1\n"
                       "searches over whole files"},
                      {"--output", "FILE", "write to FILE instead of standard output"}},
                     RunExport});

}  // namespace orvalin::cli
