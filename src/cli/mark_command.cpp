// orvalin-cli mark PROJECT --keep RULES [--protect FOLDER]... [--dry-run] [--json]:
// re-marks the duplicates of a saved project by selection rules and saves it.
#include <algorithm>
#include <exception>
#include <ostream>

#include "command_registry.h"
#include "json_writer.h"
#include "results/selection_rules.h"
#include "storage/project_file.h"

namespace orvalin::cli {
namespace {

constexpr const char* kUsage =
    "Usage: orvalin-cli mark PROJECT --keep RULES [--protect FOLDER]... [--dry-run] [--json]\n"
    "Keeps one file of each duplicate group by the rules and marks the others.\n\n"
    "  --keep RULES        comma list of newest, oldest, shortest-path, longest-path, shallowest,\n"
    "                      deepest, in:FOLDER, not-in:FOLDER, original-name, first; ties go to the\n"
    "                      next rule, then to the list order\n"
    "  --protect FOLDER    never mark files in this folder; kept in the project (repeatable)\n"
    "  --dry-run           show what would be marked; change nothing\n"
    "  --json              print the result as JSON\n";

int Usage(CommandIo io, const std::string& problem) {
  io.err << "orvalin-cli mark: " << problem << "\n" << kUsage;
  return kExitUsage;
}

int RunMark(const std::vector<std::string>& args, CommandIo io) {
  std::string project_path, rules_text;
  std::vector<std::string> protect;
  bool dry_run = false, json = false, have_rules = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      io.out << kUsage;
      return kExitOk;
    } else if (arg == "--keep" || arg == "--protect") {
      if (i + 1 >= args.size()) return Usage(io, arg + " needs a value");
      (arg == "--keep" ? rules_text : protect.emplace_back()) = args[++i];
      have_rules = have_rules || arg == "--keep";
    } else if (arg == "--dry-run") {
      dry_run = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg.starts_with("-")) {
      return Usage(io, "unknown option " + arg);
    } else if (project_path.empty()) {
      project_path = arg;
    } else {
      return Usage(io, "more than one project");
    }
  }
  if (project_path.empty()) return Usage(io, "no project named");
  if (!have_rules) return Usage(io, "--keep is required");
  std::string error;
  const std::optional<SelectionRules> rules = ParseSelectionRules(rules_text, error);
  if (!rules) return Usage(io, error);

  Project project;
  try {
    LoadProjectFile(project_path, project);
  } catch (const std::exception& failure) {
    io.err << "orvalin-cli mark: " << project_path << ": " << failure.what() << "\n";
    return kExitFailed;
  }
  ProtectedFolders& folders = project.settings.protected_folders;
  for (const std::string& folder : protect) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  const std::vector<std::size_t> kept = ChooseKeptRows(project.duplicates, *rules, folders);
  const RuleMarkCount count = MarkByRules(project.duplicates, *rules, folders);

  if (json) {
    std::string out = "{\"kept\":[";
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (i) out += ',';
      AppendJsonString(out, project.duplicates[kept[i]].Data.FullPath);
    }
    out += "],\"marked_files\":" + std::to_string(count.files) +
           ",\"marked_bytes\":" + std::to_string(count.bytes) + ",\"saved\":" + (dry_run ? "false" : "true") +
           "}";
    io.out << out << "\n";
  } else {
    for (std::size_t row : kept) io.out << "kept " << project.duplicates[row].Data.FullPath << "\n";
    io.out << count.files << " file(s) marked, " << count.bytes << " bytes to free"
           << (dry_run ? " (dry run: project not saved)" : "") << "\n";
  }
  if (dry_run) return kExitOk;
  try {
    SaveProjectFile(project_path, project);  // replaced in one piece
  } catch (const std::exception& failure) {
    io.err << "orvalin-cli mark: " << project_path << ": " << failure.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND("mark", "mark a project's duplicates by selection rules", RunMark);

}  // namespace orvalin::cli
