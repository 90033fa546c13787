// orvalin-cli apply PROJECT (--trash|--delete|--hardlink|--symlink|--reflink)
// [--dry-run] [--no-verify] [--json]: removes or replaces the marked duplicates
// of a saved project, each only after its kept copy is verified, and writes the
// new statuses back into the project.
#include <exception>
#include <iostream>
#include <ostream>

#include "command_registry.h"
#include "folders/folder_removal.h"
#include "interrupt_guard.h"
#include "json_writer.h"
#include "platform/operation_lock.h"
#include "results/marked_operation.h"
#include "shell_quoted.h"
#include "storage/project_file.h"
#include "user_journal.h"

namespace orvalin::cli {
namespace {

// One row for each action option: the operation it runs and the words its JSON and text lines use.
struct ActionWords {
  const char* option;
  FileOperationKind kind;
  const char* action;  // JSON "action"
  const char* done;    // the line's first word
  const char* would;   // the same in a dry run
};

// --hardlink, --symlink and --reflink share "linked" and "would link"; only the JSON "action"
// tells them apart.
constexpr ActionWords kActions[] = {
    {"--trash", FileOperationKind::kTrash, "trash", "trashed", "would trash"},
    {"--delete", FileOperationKind::kDelete, "delete", "deleted", "would delete"},
    {"--hardlink", FileOperationKind::kHardLink, "hardlink", "linked", "would link"},
    {"--symlink", FileOperationKind::kSymbolicLink, "symlink", "linked", "would link"},
    {"--reflink", FileOperationKind::kClone, "reflink", "linked", "would link"},
};

// "would-trash" for JSON from "would trash".
std::string JsonWords(const char* words) {
  std::string out = words;
  for (char& c : out) {
    if (c == ' ') c = '-';
  }
  return out;
}

// Checks the options and loads the project. Unless this is a dry run, it takes the operation lock
// and opens the journal. It then removes marked folders and applies the action to marked files
// within one journal cleanup, prints each outcome, saves the project and chooses the exit code.
int RunApply(const ParsedArguments& args, CommandIo io) {
  if (args.operands.size() != 1) return UsageError(io, "apply", "name one project file");
  const std::string& project_path = args.operands[0];
  const ActionWords* action = nullptr;
  // Exactly one action option is accepted: a second match and no match both end in a usage error.
  for (const ActionWords& words : kActions) {
    if (!args.Has(words.option)) continue;
    if (action)
      return UsageError(io, "apply", "choose one of --trash, --delete, --hardlink, --symlink, --reflink");
    action = &words;
  }
  if (!action)
    return UsageError(io, "apply", "choose one of --trash, --delete, --hardlink, --symlink, --reflink");
  const bool dry_run = args.Has("--dry-run"), json = args.Has("--json"), verify = !args.Has("--no-verify");
  // --absolute with any action other than --symlink is refused rather than ignored.
  if (args.Has("--absolute") && action->kind != FileOperationKind::kSymbolicLink)
    return UsageError(io, "apply", "--absolute goes with --symlink");

  Project project;
  try {
    // A project that fails to load stops the run before any lock or journal is touched.
    LoadProjectFile(project_path, project);
  } catch (const std::exception& failure) {
    io.err << "orvalin-cli apply: " << project_path << ": " << failure.what() << "\n";
    return kExitFailed;
  }
  RemovalSettings settings{verify, project.settings.protected_folders};
  settings.allow_unproven = args.Has("--allow-unproven");
  // The number of bytes compared comes from the project's own content-limit setting.
  settings.compared_bytes = ContentLimitOfIndex(project.settings.content_limit_index);
  LinkChoices links;
  links.relative_symlinks = !args.Has("--absolute");
  links.allow_metadata_change = args.Has("--allow-metadata-change");

  // Ctrl+C stops between two files; what was done is still saved.
  const InterruptGuard interrupts(&io.out == &std::cout);
  // One removing operation at a time, across every Orvalin process.
  OperationLock lock;
  // A dry run changes nothing, so it takes no lock and opens no journal.
  if (!dry_run) {
    long holder = 0;
    // holder receives the id of the process holding the lock when it is known; a value of 0 or
    // less leaves it out of the messages.
    std::error_code error = lock.TryAcquire(OperationLock::DefaultPath(), holder);
    // Only with --wait does a busy lock lead to a blocking Acquire; without it, the busy result
    // falls through to the check below.
    if (error == std::errc::resource_unavailable_try_again && args.Has("--wait")) {
      io.err << "orvalin-cli apply: waiting for another Orvalin operation"
             << (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) << " to end\n";
      error = lock.Acquire(OperationLock::DefaultPath());
    }
    // Reached when the lock is busy and --wait was not given, or when the blocking Acquire still
    // reports busy.
    if (error == std::errc::resource_unavailable_try_again) {
      io.err << "orvalin-cli apply: another Orvalin operation is removing files"
             << (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string())
             << "; try again when it ends, or use --wait\n";
      return kExitFailed;
    }
    // Any other lock error also stops the run before a file is touched, naming the lock path.
    if (error) {
      io.err << "orvalin-cli apply: " << OperationLock::DefaultPath() << ": " << error.message() << "\n";
      return kExitFailed;
    }
  }
  // Folders and files are one cleanup in the journal, which `undo` takes back.
  std::unique_ptr<CleanupJournal> journal;
  if (!dry_run) journal = OpenUserJournal(io.err);
  // steps is NullJournal in a dry run, and also when OpenUserJournal returns none.
  OperationJournal& steps = journal ? static_cast<OperationJournal&>(*journal) : NullJournal();
  // kActions has five kinds, so the last branch is kSymbolicLink.
  steps.BeginCleanup(action->kind == FileOperationKind::kTrash      ? JournalAction::kTrash
                     : action->kind == FileOperationKind::kDelete   ? JournalAction::kDelete
                     : action->kind == FileOperationKind::kHardLink ? JournalAction::kHardLink
                     : action->kind == FileOperationKind::kClone    ? JournalAction::kClone
                                                                    : JournalAction::kSymbolicLink);
  // Marked folders go first, each as one operation; links have no meaning for a folder.
  FolderRemovalReport folders;
  // Folders are handled only for trash and delete; for the link actions, folders stays empty.
  if (action->kind == FileOperationKind::kTrash || action->kind == FileOperationKind::kDelete) {
    folders = RemoveMarkedFolders(
        project.folders, project.searched,
        action->kind == FileOperationKind::kTrash ? FolderRemovalKind::kTrash : FolderRemovalKind::kDelete,
        project.settings.protected_folders, dry_run);
  }
  const MarkedOperationReport report =
      ApplyToMarkedDuplicates(project.searched, project.duplicates, action->kind, settings, dry_run,
                              std::nullopt, links, steps, [] { return InterruptGuard::Interrupted(); });
  // The cleanup is closed before any output, so it is ended in the journal even when saving fails
  // later.
  steps.EndCleanup();

  if (json) {
    std::string out = "[";
    for (const FolderRemovalOutcome& folder : folders.folders) {
      // out.size() > 1 means an object already follows "[", so the first object starts with
      // {"path": and each later one with ,{"path":.
      out += out.size() > 1 ? ",{\"path\":" : "{\"path\":";
      AppendJsonString(out, folder.path);
      out += ",\"action\":";
      // Folder rows name the action with "-folder" added, for example "trash-folder".
      AppendJsonString(out, std::string(action->action) + "-folder");
      out += ",\"result\":";
      // The result is "skipped", the dashed dry-run words such as "would-trash", or the done word
      // such as "trashed".
      AppendJsonString(out, !folder.done ? "skipped" : dry_run ? JsonWords(action->would) : action->done);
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
      AppendJsonString(out, !file.done ? "skipped" : dry_run ? JsonWords(action->would) : action->done);
      out += ",\"reason\":";
      AppendJsonString(out, file.reason);
      out += '}';
    }
    io.out << out << "]\n";
  } else {
    for (const FolderRemovalOutcome& folder : folders.folders) {
      if (folder.done) {
        // A done folder shows where its copies are kept, or its reason when no kept folder is
        // named.
        io.out << (dry_run ? action->would : action->done) << " folder " << ShellQuotedName(folder.path)
               << " ("
               << (folder.kept_folder.empty() ? folder.reason
                                              : "copies in " + ShellQuotedName(folder.kept_folder))
               << ")\n";
      } else {
        io.out << "skipped folder " << ShellQuotedName(folder.path) << ": " << folder.reason << "\n";
      }
    }
    for (const MarkedFileOutcome& file : report.files) {
      if (file.done) {
        io.out << (dry_run ? action->would : action->done) << ' ' << ShellQuotedName(file.path) << "\n";
      } else {
        io.out << "skipped " << ShellQuotedName(file.path) << ": " << file.reason << "\n";
      }
    }
  }
  if (dry_run) {
    io.err << "dry run: no file and not the project was changed\n";
  } else {
    // The project is saved even after an interrupt or skipped files, so the statuses of what was
    // done reach the file.
    try {
      SaveProjectFile(project_path, project);  // replaced in one piece
    } catch (const std::exception& failure) {
      io.err << "orvalin-cli apply: " << project_path << ": " << failure.what() << "\n";
      return kExitFailed;
    }
  }
  // An interrupt decides the exit code whatever the reports say, and this holds in a dry run too.
  if (InterruptGuard::Interrupted()) {
    io.err << "orvalin-cli apply: stopped; the statuses of what was done are saved\n";
    return kExitInterrupted;
  }
  // The run succeeds only when both the file report and the folder report say every item was done.
  return report.AllDone() && folders.AllDone() ? kExitOk : kExitFailed;
}

}  // namespace

// Registers "apply" with its summary, usage, help text and options; RunApply handles it.
ORVALIN_CLI_COMMAND(
    {"apply",
     "trash, delete or link a project's marked duplicates, verified",
     "PROJECT (--trash | --delete | --hardlink | --symlink | --reflink) [--dry-run] [--no-verify]\n"
     "  [--allow-unproven] [--allow-metadata-change] [--absolute] [--wait] [--json]",
     "Acts on the marked files of the duplicates list of the saved PROJECT, one line each:\n"
     "\"trashed PATH\", \"deleted PATH\", \"linked PATH\" (\"would ...\" in a dry run) or\n"
     "\"skipped PATH: REASON\". A file goes only while a kept copy of its group stays: unmarked,\n"
     "on disk, another physical file and byte for byte the same. Groups found by name, size\n"
     "or tags are not proven identical: their files are skipped unless --allow-unproven, and\n"
     "never linked. Files in protected folders are never touched. Marked folders of the\n"
     "project's folder groups go first with --trash or --delete, each as one operation\n"
     "(\"trashed folder PATH\", \"skipped folder PATH: REASON\"): only while every file in it\n"
     "has its verified copy in a kept folder and it holds nothing else. Every step acts inside\n"
     "folders opened without following links, and one Orvalin operation removes files at a\n"
     "time. Each run is one cleanup in the journal ('orvalin-cli history'), which\n"
     "'orvalin-cli undo' takes back, except --delete: a permanent delete cannot be undone.\n"
     "The new statuses are saved in the project unless --dry-run. Exit status 1 when any marked file was "
     "skipped or\n"
     "failed, or another operation holds the lock.",
     {{"--trash", "", "move the files to the trash"},
      {"--delete", "", "delete the files for good (a permanent delete cannot be undone)"},
      {"--hardlink", "", "replace each file by a hard link to its kept copy"},
      {"--symlink", "", "replace each file by a symbolic link to its kept copy"},
      {"--reflink", "", "replace each file by a clone of its kept copy (Btrfs, XFS)"},
      {"--dry-run", "", "check and report; change no file and not the project"},
      {"--no-verify", "",
       "skip the byte comparison (size, time and identity of both copies are still\nchecked against the "
       "search)"},
      {"--allow-unproven", "", "let groups found by name, size or tags lose files (never to a link)"},
      {"--allow-metadata-change", "",
       "let a hard link replace a file whose owner, mode or attributes differ\nfrom its kept copy's"},
      {"--absolute", "", "symbolic links hold the full path (default: relative)"},
      {"--wait", "", "wait for another Orvalin operation that removes files to end"},
      {"--json", "", "print an array of {\"path\", \"action\", \"result\", \"reason\"}"}},
     RunApply});

}  // namespace orvalin::cli
