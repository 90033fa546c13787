// orvalin-cli apply PROJECT (--trash|--delete|--hardlink|--symlink|--reflink)
// [--dry-run] [--no-verify] [--json]: removes or replaces the marked duplicates
// of a saved project, each only after its kept copy is verified, and writes the
// new statuses back into the project.
#include <exception>
#include <ostream>

#include "command_registry.h"
#include "folders/folder_removal.h"
#include "json_writer.h"
#include "results/marked_operation.h"
#include "storage/project_file.h"

namespace orvalin::cli {
namespace {

struct ActionWords {
  const char* option;
  FileOperationKind kind;
  const char* action;  // JSON "action"
  const char* done;    // the line's first word
};

constexpr ActionWords kActions[] = {
    {"--trash", FileOperationKind::kTrash, "trash", "trashed"},
    {"--delete", FileOperationKind::kDelete, "delete", "deleted"},
    {"--hardlink", FileOperationKind::kHardLink, "hardlink", "linked"},
    {"--symlink", FileOperationKind::kSymbolicLink, "symlink", "linked"},
    {"--reflink", FileOperationKind::kClone, "reflink", "linked"},
};

int RunApply(const ParsedArguments& args, CommandIo io) {
  if (args.operands.size() != 1) return UsageError(io, "apply", "name one project file");
  const std::string& project_path = args.operands[0];
  const ActionWords* action = nullptr;
  for (const ActionWords& words : kActions) {
    if (!args.Has(words.option)) continue;
    if (action)
      return UsageError(io, "apply", "choose one of --trash, --delete, --hardlink, --symlink, --reflink");
    action = &words;
  }
  if (!action)
    return UsageError(io, "apply", "choose one of --trash, --delete, --hardlink, --symlink, --reflink");
  const bool dry_run = args.Has("--dry-run"), json = args.Has("--json"), verify = !args.Has("--no-verify");

  Project project;
  try {
    LoadProjectFile(project_path, project);
  } catch (const std::exception& failure) {
    io.err << "orvalin-cli apply: " << project_path << ": " << failure.what() << "\n";
    return kExitFailed;
  }
  const RemovalSettings settings{verify, project.settings.protected_folders};
  // Marked folders go first, each as one operation; links have no meaning for a folder.
  FolderRemovalReport folders;
  if (action->kind == FileOperationKind::kTrash || action->kind == FileOperationKind::kDelete) {
    folders = RemoveMarkedFolders(
        project.folders, project.searched,
        action->kind == FileOperationKind::kTrash ? FolderRemovalKind::kTrash : FolderRemovalKind::kDelete,
        project.settings.protected_folders, dry_run);
  }
  const MarkedOperationReport report =
      ApplyToMarkedDuplicates(project.searched, project.duplicates, action->kind, settings, dry_run);

  if (json) {
    std::string out = "[";
    for (const FolderRemovalOutcome& folder : folders.folders) {
      out += out.size() > 1 ? ",{\"path\":" : "{\"path\":";
      AppendJsonString(out, folder.path);
      out += ",\"action\":";
      AppendJsonString(out, std::string(action->action) + "-folder");
      out += ",\"result\":";
      AppendJsonString(out, folder.done ? action->done : "skipped");
      out += ",\"reason\":";
      AppendJsonString(out, folder.reason);
      out += ",\"kept\":";
      AppendJsonString(out, folder.kept_folder);
      out += '}';
    }
    for (std::size_t i = 0; i < report.files.size(); ++i) {
      const MarkedFileOutcome& file = report.files[i];
      out += out.size() > 1 ? ",{\"path\":" : "{\"path\":";
      AppendJsonString(out, file.path);
      out += ",\"action\":";
      AppendJsonString(out, action->action);
      out += ",\"result\":";
      AppendJsonString(out, file.done ? action->done : "skipped");
      out += ",\"reason\":";
      AppendJsonString(out, file.reason);
      out += '}';
    }
    io.out << out << "]\n";
  } else {
    for (const FolderRemovalOutcome& folder : folders.folders) {
      if (folder.done) {
        io.out << action->done << " folder " << folder.path << " ("
               << (folder.kept_folder.empty() ? folder.reason : "copies in " + folder.kept_folder) << ")\n";
      } else {
        io.out << "skipped folder " << folder.path << ": " << folder.reason << "\n";
      }
    }
    for (const MarkedFileOutcome& file : report.files) {
      if (file.done) {
        io.out << action->done << ' ' << file.path << "\n";
      } else {
        io.out << "skipped " << file.path << ": " << file.reason << "\n";
      }
    }
  }
  if (dry_run) {
    io.err << "dry run: no file and not the project was changed\n";
  } else {
    try {
      SaveProjectFile(project_path, project);  // replaced in one piece
    } catch (const std::exception& failure) {
      io.err << "orvalin-cli apply: " << project_path << ": " << failure.what() << "\n";
      return kExitFailed;
    }
  }
  return report.AllDone() && folders.AllDone() ? kExitOk : kExitFailed;
}

}  // namespace

ORVALIN_CLI_COMMAND(
    {"apply",
     "trash, delete or link a project's marked duplicates, verified",
     "PROJECT (--trash | --delete | --hardlink | --symlink | --reflink) [--dry-run] [--no-verify] [--json]",
     "Acts on the marked files of the duplicates list of the saved PROJECT, one line each:\n"
     "\"trashed PATH\", \"deleted PATH\", \"linked PATH\" or \"skipped PATH: REASON\". A file goes\n"
     "only while a kept copy of its group stays: unmarked, on disk, another physical file\n"
     "and, for groups found by contents, byte for byte the same. Files in protected folders\n"
     "are never touched. Marked folders of the project's folder groups go first with --trash\n"
     "or --delete, each as one operation (\"trashed folder PATH\", \"skipped folder PATH: REASON\"):\n"
     "only while every file in it has its verified copy in a kept folder and it holds nothing\n"
     "else. The new statuses are saved in the project unless --dry-run.\n"
     "Exit status 1 when any marked file was skipped or failed.",
     {{"--trash", "", "move the files to the trash"},
      {"--delete", "", "delete the files for good"},
      {"--hardlink", "", "replace each file by a hard link to its kept copy"},
      {"--symlink", "", "replace each file by a symbolic link to its kept copy"},
      {"--reflink", "", "replace each file by a clone of its kept copy (Btrfs, XFS)"},
      {"--dry-run", "", "check and report; change no file and not the project"},
      {"--no-verify", "", "skip the byte comparison (existence and identity are still checked)"},
      {"--json", "", "print an array of {\"path\", \"action\", \"result\", \"reason\"}"}},
     RunApply});

}  // namespace orvalin::cli
