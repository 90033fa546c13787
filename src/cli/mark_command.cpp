// orvalin-cli mark PROJECT --keep RULES [--protect FOLDER]... [--dry-run] [--json]:
// re-marks the duplicates of a saved project by selection rules and saves it.
#include <algorithm>
#include <exception>
#include <ostream>

#include "command_registry.h"
#include "json_writer.h"
#include "results/selection_rules.h"
#include "search/folder_set.h"
#include "shell_quoted.h"
#include "storage/project_file.h"

namespace orvalin::cli {
namespace {

// Checks all arguments and resolves folders before loading the project, so usage errors leave the
// file untouched. It then merges --protect into the project, computes the kept rows and the marks,
// prints them, and saves unless --dry-run.
int RunMark(const ParsedArguments& args, CommandIo io) {
  if (args.operands.size() != 1) return UsageError(io, "mark", "name one project file");
  const std::string& project_path = args.operands[0];
  const std::optional<std::string> rules_text = args.Last("--keep");
  if (!rules_text) return UsageError(io, "mark", "--keep is required");
  std::vector<std::string> protect;
  // All --protect values are collected, in order; Last would return only the final one.
  for (const GivenOption& given : args.options) {
    if (given.name == "--protect") protect.push_back(given.value);
  }
  const bool dry_run = args.Has("--dry-run"), json = args.Has("--json");
  std::string error;
  std::optional<SelectionRules> rules = ParseSelectionRules(*rules_text, error);
  if (!rules) return UsageError(io, "mark", error);
  // Folders are matched by what they are: resolved here, once, and stored so.
  std::vector<std::string> missing;
  ResolveRuleFolders(*rules, missing);
  protect = ResolveNamedFolders(protect, missing);
  // Only the first missing folder is named, though every missing one is collected.
  if (!missing.empty()) return UsageError(io, "mark", "no such folder: " + ShellQuotedName(missing.front()));

  Project project;
  try {
    LoadProjectFile(project_path, project);
  } catch (const std::exception& failure) {
    io.err << "orvalin-cli mark: " << project_path << ": " << failure.what() << "\n";
    return kExitFailed;
  }
  ProtectedFolders& folders = project.settings.protected_folders;
  // The new folders are added without duplicates to the project's own list, so they are saved and
  // still apply on later runs.
  for (const std::string& folder : protect) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // Both calls get the same rules and the merged folder list. The kept rows are only for the
  // report; MarkByRules changes the marks in place.
  const std::vector<std::size_t> kept = ChooseKeptRows(project.duplicates, *rules, folders);
  const RuleMarkCount count = MarkByRules(project.duplicates, *rules, folders);

  if (json) {
    // The output looks like {"kept":["/a/x"],"marked_files":2,"marked_bytes":4096,"saved":true},
    // with paths escaped by AppendJsonString.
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
  // A dry run returns after printing, without writing the file, so the marks changed in memory are
  // discarded.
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

ORVALIN_CLI_COMMAND(
    {"mark",
     "mark a project's duplicates by selection rules",
     "PROJECT --keep RULES [--protect FOLDER]... [--dry-run] [--json]",
     "Keeps one file of each duplicate group of the saved PROJECT, chosen by the rules, and\n"
     "marks the others; prints each group's kept file and what the marked files hold, then\n"
     "saves the project (replaced in one piece) unless --dry-run.",
     {{"--keep", "RULES",
       "comma list of newest, oldest, shortest-path, longest-path, shallowest, deepest,\n"
       "in:FOLDER, not-in:FOLDER, original-name, first; ties go to the next rule, then\n"
       "to the list order"},
      {"--protect", "FOLDER", "never mark files in this folder; kept in the project (repeatable)"},
      {"--dry-run", "", "show what would be marked; change nothing"},
      {"--json", "", "print {\"kept\": [...], \"marked_files\", \"marked_bytes\", \"saved\"}"}},
     RunMark});

}  // namespace orvalin::cli
