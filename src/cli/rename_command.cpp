// orvalin-cli rename --template T [--start N] [--case 0-6] [--dry-run] FILE...:
// renames files by a batch-rename template, never over an existing file.
#include <charconv>
#include <ostream>
#include <string>
#include <vector>

#include "command_registry.h"
#include "tools/batch_rename.h"

namespace orvalin::cli {
namespace {

constexpr const char* kUsage =
    "Usage: orvalin-cli rename --template T [--start N] [--case 0-6] [--dry-run] FILE...\n"
    "  T: # one digit of the number, * the original name, $Y $M $D $H $N $S the date and time\n"
    "  case: 0 no change, 1/2/3 name/extension/both to lower case, 4/5/6 to upper case\n";

bool ParseInteger(const std::string& text, long long& value) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && ptr == end && !text.empty();
}

int Usage(CommandIo io, const std::string& problem) {
  io.err << "orvalin-cli rename: " << problem << "\n" << kUsage;
  return kExitUsage;
}

int RunRename(const std::vector<std::string>& args, CommandIo io) {
  RenameTemplate templ;
  bool have_template = false, dry_run = false, options_done = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool option = !options_done && arg.size() > 1 && arg[0] == '-';
    if (!option) {
      files.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      io.out << kUsage;
      return kExitOk;
    } else if (arg == "--dry-run") {
      dry_run = true;
    } else if (arg == "--template" || arg == "--start" || arg == "--case") {
      if (i + 1 >= args.size()) return Usage(io, arg + " needs a value");
      const std::string& value = args[++i];
      long long number = 0;
      if (arg == "--template") {
        templ.text = value;
        have_template = true;
      } else if (!ParseInteger(value, number)) {
        return Usage(io, "'" + value + "' is not a whole number");
      } else if (arg == "--start") {
        templ.start_number = number;
      } else if (number < 0 || number >= kRenameCaseRuleCount) {
        return Usage(io, "--case takes 0 to 6");
      } else {
        templ.case_rule = RenameCaseRuleOf(static_cast<int>(number));
      }
    } else {
      return Usage(io, "unknown option '" + arg + "'");
    }
  }
  if (!have_template) return Usage(io, "--template is required");
  if (files.empty()) return Usage(io, "no file given");

  bool failed = false;
  RenameInputList list;
  for (const std::string& file : files) {
    if (list.Add({file}) == 0 && !list.Contains(file)) {
      io.out << file << " -> " << kRenameErrorText << "\n";
      failed = true;
    }
  }
  list.RefreshPreview(templ);
  if (dry_run) {
    for (const TRenameFilesSource& row : list.rows()) {
      const std::string& path = row.FullPath;
      io.out << path << " -> " << path.substr(0, path.size() - LastPathComponent(path).size()) << row.NewName
             << "\n";
    }
    return failed ? kExitFailed : kExitOk;
  }
  SearchFileList no_searched;
  DuplicateFileList no_duplicates;
  for (const TRenameFilesPreview& result : RunBatchRename(list.rows(), no_searched, no_duplicates)) {
    io.out << result.OldName << " -> " << result.NewName << "\n";
    failed = failed || result.NewName == kRenameErrorText;
  }
  return failed ? kExitFailed : kExitOk;
}

}  // namespace

ORVALIN_CLI_COMMAND("rename", "rename files by a template (# number, * name, $Y $M $D date)", RunRename);

}  // namespace orvalin::cli
