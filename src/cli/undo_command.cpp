// orvalin-cli undo [ID | --last] [--dry-run] [--json]: puts back what one
// cleanup of the journal did, file by file, never over another file.
#include <ostream>

#include "command_registry.h"
#include "journal/cleanup_undo.h"
#include "json_writer.h"
#include "shell_quoted.h"
#include "user_journal.h"

namespace orvalin::cli {
namespace {

// Gives the word for one file's outcome in text output; the JSON output uses the same word with
// blanks turned into hyphens.
const char* ResultWord(const UndoFileResult& file, bool dry_run) {
  switch (file.outcome) {
    case UndoOutcome::kRestored:
      // Undoing a copy means removing the copy the cleanup made, so it gets its own wording.
      if (file.action == JournalAction::kCopy) return dry_run ? "would remove copy" : "removed copy";
      return dry_run ? "would restore" : "restored";
    case UndoOutcome::kSkipped:
      return "skipped";
    case UndoOutcome::kFailed:
      return "failed";
    case UndoOutcome::kCannotUndo:
      return "cannot undo";
  }
  // Reached only for an outcome value outside the listed enumerators.
  return "skipped";
}

int RunUndo(const ParsedArguments& args, CommandIo io) {
  const bool last = args.Has("--last"), dry_run = args.Has("--dry-run");
  // Exactly one of --last or a single ID must be given. With --last and no operand, true == false
  // is false, so it passes. With --last and an ID, true == true, so it fails. With neither, false
  // == false, so it fails. Two or more operands always fail.
  if (last == (args.operands.size() == 1) || args.operands.size() > 1)
    return UsageError(io, "undo", "name one cleanup ID from 'orvalin-cli history', or --last");
  std::unique_ptr<CleanupJournal> journal = OpenUserJournal(io.err);
  std::int64_t id = 0;
  if (last) {
    // The first summary that List returns is taken; an empty journal is an error rather than
    // nothing to do.
    const std::vector<CleanupSummary> cleanups = journal->List();
    if (cleanups.empty()) {
      io.err << "orvalin-cli undo: no cleanups in the journal\n";
      return kExitFailed;
    }
    id = cleanups.front().id;
  } else {
    const std::optional<std::int64_t> number = ParseInteger(args.operands[0]);
    // IDs are positive, so 0 and negative numbers are refused as usage errors.
    if (!number || *number <= 0)
      return UsageError(io, "undo", "'" + args.operands[0] + "' is not a cleanup ID");
    id = *number;
  }
  UndoOptions options;
  options.dry_run = dry_run;
  options.wait_for_lock = args.Has("--wait");
  const UndoReport report = UndoCleanup(*journal, id, options);
  // A report error means the cleanup could not be undone at all, and no per-file lines are
  // printed.
  if (!report.error.empty()) {
    io.err << "orvalin-cli undo: " << report.error << "\n";
    return kExitFailed;
  }
  if (args.Has("--json")) {
    std::string out = "[";
    for (const UndoFileResult& file : report.files) {
      // The array starts as "[", so a size above 1 means an object is already there and a comma is
      // needed.
      out += out.size() > 1 ? ",{\"path\":" : "{\"path\":";
      AppendJsonString(out, file.path);
      out += ",\"from\":";
      AppendJsonString(out, file.from);
      out += ",\"action\":";
      AppendJsonString(out, JournalActionName(file.action));
      out += ",\"result\":";
      std::string word = ResultWord(file, dry_run);
      // For example, "would remove copy" becomes "would-remove-copy", a single token.
      for (char& c : word) c = c == ' ' ? '-' : c;
      AppendJsonString(out, word);
      out += ",\"reason\":";
      AppendJsonString(out, file.reason);
      out += '}';
    }
    io.out << out << "]\n";
  } else {
    for (const UndoFileResult& file : report.files) {
      io.out << ResultWord(file, dry_run) << ' ' << ShellQuotedName(file.path);
      if (!file.reason.empty()) io.out << ": " << file.reason;
      io.out << "\n";
    }
  }
  // These notes go to stderr, so stdout holds only the per-file lines or the JSON array.
  if (report.files.empty()) io.err << "cleanup " << id << " has nothing left to undo\n";
  if (dry_run) io.err << "dry run: no file was changed\n";
  return report.AllRestored() ? kExitOk : kExitFailed;
}

}  // namespace

ORVALIN_CLI_COMMAND({"undo",
                     "undo one cleanup of the journal",
                     "(ID | --last) [--dry-run] [--wait] [--json]",
                     "Puts back what cleanup ID (see 'orvalin-cli history') or the last cleanup did, the\n"
                     "newest step first, one line each: a trashed file comes back from the trash; a file\n"
                     "replaced by a hard link, symbolic link or clone becomes a file of its own again, with\n"
                     "the bytes of its kept copy checked against the digest recorded before, and its mode,\n"
                     "owner, times and attributes; a moved or renamed file goes back; a copy made by the\n"
                     "cleanup is removed while unchanged. A file whose place is taken, whose trash item was\n"
                     "emptied, or whose kept copy changed is skipped with the reason; nothing is\n"
                     "overwritten. A permanent delete cannot be undone. Exit status 1 when any file was not\n"
                     "put back.",
                     {{"--last", "", "undo the newest cleanup"},
                      {"--dry-run", "", "check and report; change no file"},
                      {"--wait", "", "wait for another Orvalin operation that removes files to end"},
                      {"--json", "",
                       "print an array of {\"path\", \"from\", \"action\", \"result\", \"reason\"}"}},
                     RunUndo});

}  // namespace orvalin::cli
