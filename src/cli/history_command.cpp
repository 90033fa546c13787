// orvalin-cli history [--json] [--clear]: the cleanups of the journal, newest
// first, with what each did and whether it can still be undone.
#include <ostream>

#include "command_registry.h"
#include "json_writer.h"
#include "platform/date_time.h"
#include "record_fields.h"
#include "user_journal.h"

namespace orvalin::cli {
namespace {

// Whole seconds only: integer division drops the sub-second part, so 1'700'000'000'999'999'999 ns
// becomes 1'700'000'000 s before conversion to local time.
std::string StartedText(const CleanupSummary& cleanup) {
  return IsoLocalDateTime(UnixToLocalDateTime(cleanup.started_ns / 1'000'000'000));
}

int RunHistory(const ParsedArguments& args, CommandIo io) {
  if (!args.operands.empty()) return UsageError(io, "history", "takes no operands");
  // The journal is opened whether listing or clearing, with io.err passed so it can report on its
  // own.
  std::unique_ptr<CleanupJournal> journal = OpenUserJournal(io.err);
  // --clear is handled first and returns, so combining it with --json lists nothing.
  if (args.Has("--clear")) {
    if (!journal->Clear()) {
      io.err << "orvalin-cli history: the journal could not be emptied\n";
      return kExitFailed;
    }
    // The confirmation goes to err, which keeps out empty; --quiet suppresses it.
    if (!args.Has("--quiet")) io.err << "history cleared\n";
    return kExitOk;
  }
  const std::vector<CleanupSummary> cleanups = journal->List();
  if (args.Has("--json")) {
    std::string out = "[";
    for (const CleanupSummary& cleanup : cleanups) {
      // out begins as "[" (size 1), so a size above 1 means an element was already written and
      // this one needs a leading comma.
      out += out.size() > 1 ? ",{\"id\":" : "{\"id\":";
      out += std::to_string(cleanup.id);
      out += ",\"time\":";
      AppendJsonString(out, StartedText(cleanup));
      out += ",\"action\":";
      AppendJsonString(out, JournalActionName(cleanup.action));
      out += ",\"files\":" + std::to_string(cleanup.files) + ",\"bytes\":" + std::to_string(cleanup.bytes);
      out += ",\"state\":";
      AppendJsonString(out, CleanupStateName(cleanup.state));
      out += ",\"undoable\":";
      out += cleanup.Undoable() ? "true" : "false";
      out += '}';
    }
    io.out << out << "]\n";
    return kExitOk;
  }
  // Rows follow the order List returns; an entry that cannot be undone gets the permanent-delete
  // note.
  for (const CleanupSummary& cleanup : cleanups) {
    io.out << cleanup.id << "  " << StartedText(cleanup) << "  " << JournalActionName(cleanup.action) << "  "
           << cleanup.files << " file(s)  " << cleanup.bytes << " bytes  " << CleanupStateName(cleanup.state)
           << (cleanup.Undoable() ? "" : " (permanent delete: cannot be undone)") << "\n";
  }
  // An empty journal still exits with kExitOk; the note goes to err only, so out stays empty for
  // scripts.
  if (cleanups.empty() && !args.Has("--quiet")) io.err << "no cleanups in the journal\n";
  return kExitOk;
}

}  // namespace

// Registers the history command with its usage text and its --json and --clear options; --quiet is
// read by RunHistory but is not listed here.
ORVALIN_CLI_COMMAND({"history",
                     "list the cleanups that removed, replaced, moved, copied or renamed files",
                     "[--json] [--clear]",
                     "Lists the journal's cleanups, newest first, one line each: ID, time, action, files,\n"
                     "bytes and state: done, running, interrupted (the program ended in the middle),\n"
                     "undone or partly undone. A permanent delete is listed but cannot be undone.\n"
                     "The journal lives in $XDG_STATE_HOME/Orvalin (default ~/.local/state/Orvalin);\n"
                     "cleanups older than 90 days are forgotten.",
                     {{"--json", "",
                       "print an array of {\"id\", \"time\", \"action\", \"files\", \"bytes\",\n"
                       "\"state\", \"undoable\"}"},
                      {"--clear", "", "forget every cleanup (nothing can be undone afterwards)"}},
                     RunHistory});

}  // namespace orvalin::cli
