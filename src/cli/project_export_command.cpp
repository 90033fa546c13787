// orvalin-cli project export PROJECT [--dupes] [--only-marked] [--columns C1,C2,C3]
//   [--separator S] [--quote FORMAT] [--unicode] [--output FILE]:
// the hash-sum list of a saved project's results, as the export window makes it.
#include <array>
#include <exception>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "project_subcommands.h"
#include "storage/project_file.h"
#include "tools/hash_export.h"

namespace orvalin::cli {
namespace {

constexpr const char* kUsage =
    "Usage: orvalin-cli project export PROJECT [--dupes] [--only-marked] [--columns C1,C2,C3]\n"
    "         [--separator S] [--quote FORMAT] [--unicode] [--output FILE]\n"
    "  columns: empty, hash, path, name, size (default hash,path,empty)\n"
    "  quote: none, single, double, brackets, angles (default double)\n"
    "  Lists the searched files, or with --dupes the duplicates; lines end with CR LF.\n";

int Usage(CommandIo io, const std::string& problem) {
  io.err << "orvalin-cli project export: " << problem << "\n" << kUsage;
  return kExitUsage;
}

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

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

int RunExport(const std::vector<std::string>& args, CommandIo io) {
  ExportOptions options;
  bool dupes = false, unicode = false, options_done = false;
  std::string project_path, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool option = !options_done && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      if (!project_path.empty()) return Usage(io, "more than one project given");
      project_path = arg;
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      io.out << kUsage;
      return kExitOk;
    } else if (arg == "--dupes") {
      dupes = true;
    } else if (arg == "--only-marked") {
      options.only_marked = true;
    } else if (arg == "--unicode") {
      unicode = true;
    } else if (arg == "--columns" || arg == "--separator" || arg == "--quote" || arg == "--output") {
      if (i + 1 >= args.size()) return Usage(io, arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--columns" && !ParseColumns(value, options.columns)) {
        return Usage(io, "bad column list '" + value + "'");
      } else if (arg == "--quote" && !ParseQuote(value, options.quote)) {
        return Usage(io, "unknown quote format '" + value + "'");
      } else if (arg == "--separator") {
        options.separator = value;
      } else if (arg == "--output") {
        output = value;
      }
    } else {
      return Usage(io, "unknown option '" + arg + "'");
    }
  }
  if (project_path.empty()) return Usage(io, "no project given");
  if (!output.empty() && SameFile(output, project_path)) {
    io.err << "orvalin-cli project export: the output would replace the project " << project_path << "\n";
    return kExitFailed;
  }

  Project project;
  try {
    std::error_code error;
    if (!std::filesystem::is_regular_file(project_path, error)) throw std::runtime_error("No such file");
    LoadProjectFile(project_path, project);
  } catch (const std::exception& error) {
    io.err << "orvalin-cli project export: " << project_path << ": " << error.what() << "\n";
    return kExitFailed;
  }
  const std::vector<std::string> lines =
      dupes ? ExportLines(project.duplicates, options) : ExportLines(project.searched, options);
  if (output.empty()) {
    io.out << ExportFileBytes(lines, unicode);
    return io.out ? kExitOk : kExitFailed;
  }
  if (const std::string error = SaveExportFile(output, lines, unicode); !error.empty()) {
    io.err << "orvalin-cli project export: " << error << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

ORVALIN_CLI_PROJECT_SUBCOMMAND("export", "write the hash-sum list of a project's results", RunExport);

}  // namespace orvalin::cli
