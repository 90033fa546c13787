// orvalin-cli rename --template T [--start N] [--case 0-6] [--dry-run] FILE...:
// renames files by a batch-rename template, never over an existing file.
#include <ostream>
#include <string>
#include <vector>

#include "command_registry.h"
#include "shell_quoted.h"
#include "tools/batch_rename.h"
#include "user_journal.h"

namespace orvalin::cli {
namespace {

int RunRename(const ParsedArguments& args, CommandIo io) {
  RenameTemplate templ;
  // --template is the only required option; --start and --case keep the RenameTemplate defaults
  // when absent.
  const std::optional<std::string> text = args.Last("--template");
  if (!text) return UsageError(io, "rename", "--template is required");
  templ.text = *text;
  if (const auto start = args.Last("--start")) {
    const std::optional<std::int64_t> number = ParseInteger(*start);
    if (!number) return UsageError(io, "rename", "'" + *start + "' is not a whole number");
    templ.start_number = *number;
  }
  if (const auto rule = args.Last("--case")) {
    const std::optional<std::int64_t> number = ParseInteger(*rule);
    // Out-of-range rules are refused before RenameCaseRuleOf sees them; the accepted range is 0 to
    // kRenameCaseRuleCount - 1.
    if (!number || *number < 0 || *number >= kRenameCaseRuleCount)
      return UsageError(io, "rename", "--case takes 0 to 6");
    templ.case_rule = RenameCaseRuleOf(static_cast<int>(*number));
  }
  const bool dry_run = args.Has("--dry-run");
  const std::vector<std::string>& files = args.operands;
  if (files.empty()) return UsageError(io, "rename", "no file given");

  bool failed = false;
  RenameInputList list;
  for (const std::string& file : files) {
    // A file that Add rejects counts as a failure only when the list does not already hold it, so
    // a file named twice is listed once and is no error. A rejected file prints kRenameErrorText
    // in place of a new name, and the run goes on with the rest.
    if (list.Add({file}) == 0 && !list.Contains(file)) {
      io.out << ShellQuotedName(file) << " -> " << kRenameErrorText << "\n";
      failed = true;
    }
  }
  // The preview computes each row's NewName from the template; both the dry run and the real run
  // read it.
  list.RefreshPreview(templ);
  if (dry_run) {
    for (const TRenameFilesSource& row : list.rows()) {
      const std::string& path = row.FullPath;
      io.out << ShellQuotedName(path) << " -> "
             << ShellQuotedName(path.substr(0, path.size() - LastPathComponent(path).size()) + row.NewName)
             << "\n";
    }
    // A dry run returns before the journal is opened, so it records nothing.
    return failed ? kExitFailed : kExitOk;
  }
  SearchFileList no_searched;
  DuplicateFileList no_duplicates;
  std::unique_ptr<CleanupJournal> journal = OpenUserJournal(io.err);
  for (const TRenameFilesPreview& result :
       RunBatchRename(list.rows(), no_searched, no_duplicates, journal.get())) {
    io.out << ShellQuotedName(result.OldName) << " -> " << ShellQuotedName(result.NewName) << "\n";
    // A result whose new name is kRenameErrorText marks the run failed, while the remaining
    // results still print.
    failed = failed || result.NewName == kRenameErrorText;
  }
  return failed ? kExitFailed : kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND(
    {"rename",
     "rename files by a template (# number, * name, $Y $M $D date)",
     "--template T [OPTIONS] FILE...",
     "Renames each FILE in its folder by the template, numbering in the order given;\n"
     "never over an existing file. Prints one line 'old -> new' per file. The run is one\n"
     "cleanup in the journal: 'orvalin-cli undo --last' renames the files back.",
     {{"--template", "T",
       "# one digit of the number, * the original name,\n$Y $M $D $H $N $S the date and time"},
      {"--start", "N", "the first number (default 1)"},
      {"--case", "0-6", "0 no change, 1/2/3 name/extension/both to lower case,\n4/5/6 to upper case"},
      {"--dry-run", "", "print the new names, rename nothing"}},
     RunRename});

}  // namespace orvalin::cli
