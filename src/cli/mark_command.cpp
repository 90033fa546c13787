// orvalin-cli mark PROJECT --keep RULES [--protect FOLDER]... [--dry-run] [--json]:
// re-marks the duplicates of a saved project by selection rules and saves it.
#include <algorithm>
#include <exception>
#include <ostream>

#include "command_registry.h"
#include "json_writer.h"
#include "results/selection_rules.h"
#include "shell_quoted.h"
#include "storage/project_file.h"

namespace orvalin::cli {
namespace {

int Usage(CommandIo io, const std::string& problem) { return UsageError(io, "mark", problem); }

int RunMark(const ParsedArguments& args, CommandIo io) {
  const bool dry_run = args.Has("--dry-run"), json = args.Has("--json");
  const bool have_rules = args.Has("--keep");
  const std::string rules_text = args.Last("--keep").value_or("");
  std::vector<std::string> protect;
  for (const GivenOption& given : args.options) {
    if (given.name == "--protect") protect.push_back(given.value);
  }
  if (args.operands.size() > 1) return Usage(io, "more than one project");
  const std::string project_path = args.operands.empty() ? std::string() : args.operands.front();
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
    for (std::size_t row : kept)
      io.out << "kept " << ShellQuotedName(project.duplicates[row].Data.FullPath) << "\n";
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

ORVALIN_CLI_COMMAND({"mark",
                     "mark a project's duplicates by selection rules",
                     "PROJECT --keep RULES [OPTIONS]",
                     "Keeps one file of each duplicate group by the rules and marks the others, then\n"
                     "saves the project.",
                     {{"--keep", "RULES",
                       "comma list of newest, oldest, shortest-path, longest-path, shallowest,\n"
                       "deepest, in:FOLDER, not-in:FOLDER, original-name, first; ties go to the\n"
                       "next rule, then to the list order"},
                      {"--protect", "FOLDER",
                       "never mark files in this folder; kept in the project (repeatable)"},
                      {"--dry-run", "", "show what would be marked; change nothing"},
                      {"--json", "", "print the result as JSON"}},
                     RunMark});

}  // namespace orvalin::cli
