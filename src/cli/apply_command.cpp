// orvalin-cli apply PROJECT (--trash|--delete|--hardlink|--symlink|--reflink)
// [--dry-run] [--no-verify] [--json]: removes or replaces the marked duplicates
// of a saved project, each only after its kept copy is verified, and writes the
// new statuses back into the project.
#include <exception>
#include <ostream>

#include "command_registry.h"
#include "json_writer.h"
#include "results/marked_operation.h"
#include "storage/project_file.h"

namespace orvalin::cli {
namespace {

constexpr const char* kUsage =
    "Usage: orvalin-cli apply PROJECT (--trash | --delete | --hardlink | --symlink | --reflink)\n"
    "                         [--dry-run] [--no-verify] [--json]\n"
    "Acts on the marked files of the project's duplicates list. Each file goes only while a\n"
    "kept copy of its group stays: unmarked, on disk, another physical file and, for groups\n"
    "found by contents, byte for byte the same. Files in protected folders are never touched.\n\n"
    "  --trash       move the files to the trash\n"
    "  --delete      delete the files for good\n"
    "  --hardlink    replace each file by a hard link to its kept copy\n"
    "  --symlink     replace each file by a symbolic link to its kept copy\n"
    "  --reflink     replace each file by a clone of its kept copy (Btrfs, XFS)\n"
    "  --dry-run     check and report; change no file and not the project\n"
    "  --no-verify   skip the byte comparison (existence and identity are still checked)\n"
    "  --json        print an array of {\"path\", \"action\", \"result\", \"reason\"}\n"
    "Exit status: 0 every marked file handled, 1 some skipped or failed, 2 bad usage.\n";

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

int Usage(CommandIo io, const std::string& problem) {
  io.err << "orvalin-cli apply: " << problem << "\n" << kUsage;
  return kExitUsage;
}

int RunApply(const std::vector<std::string>& args, CommandIo io) {
  std::string project_path;
  const ActionWords* action = nullptr;
  bool dry_run = false, json = false, verify = true;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      io.out << kUsage;
      return kExitOk;
    }
    const ActionWords* named = nullptr;
    for (const ActionWords& words : kActions) {
      if (arg == words.option) named = &words;
    }
    if (named) {
      if (action) return Usage(io, "choose one of --trash, --delete, --hardlink, --symlink, --reflink");
      action = named;
    } else if (arg == "--dry-run") {
      dry_run = true;
    } else if (arg == "--no-verify") {
      verify = false;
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
  if (!action) return Usage(io, "choose one of --trash, --delete, --hardlink, --symlink, --reflink");

  Project project;
  try {
    LoadProjectFile(project_path, project);
  } catch (const std::exception& failure) {
    io.err << "orvalin-cli apply: " << project_path << ": " << failure.what() << "\n";
    return kExitFailed;
  }
  const RemovalSettings settings{verify, project.settings.protected_folders};
  const MarkedOperationReport report =
      ApplyToMarkedDuplicates(project.searched, project.duplicates, action->kind, settings, dry_run);

  if (json) {
    std::string out = "[";
    for (std::size_t i = 0; i < report.files.size(); ++i) {
      const MarkedFileOutcome& file = report.files[i];
      out += i ? ",{\"path\":" : "{\"path\":";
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
  return report.AllDone() ? kExitOk : kExitFailed;
}

}  // namespace

ORVALIN_CLI_COMMAND("apply", "trash, delete or link a project's marked duplicates, verified", RunApply);

}  // namespace orvalin::cli
