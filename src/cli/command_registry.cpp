/*
 * Keeps every registered command in one process-wide list and turns that list into dispatch and
 * help text. Commands are added through CommandRegistrar, and RunCli later looks a command up by
 * its first one or two arguments. RunCommand then parses the remaining arguments against the
 * command's options and either prints CommandHelp or calls the command's run function. Overview,
 * group and command help are all built from the same CommandSpec fields, listed in the name order
 * that Commands() gives.
 */
#include "command_registry.h"

#include <algorithm>
#include <ostream>

#ifndef ORVALIN_VERSION
#define ORVALIN_VERSION "unknown"
#endif

namespace orvalin::cli {
namespace {

// Function-local so registration order across files does not matter.
std::vector<CommandSpec>& Registry() {
  static std::vector<CommandSpec> commands;
  return commands;
}

// Pads with blanks to width and always adds at least one: Padded("hash", 6) gives "hash  ", while
// a 7-character name at width 6 gets a single blank so the summary never touches it.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

// Option lines: the name and value at the left, the help beside it, each
// further help line under the first.
void AppendOptions(std::string& out, const std::vector<OptionDefinition>& options) {
  constexpr std::size_t kWidth = 26;
  for (const OptionDefinition& option : options) {
    std::string left = "  " + option.name + (option.value_name.empty() ? "" : " " + option.value_name);
    // A name and value of 26 characters or more gets a line of its own, and its help then starts
    // on the next line in the help column.
    if (left.size() >= kWidth) {
      out += left + "\n";
      left.clear();
    }
    std::size_t start = 0;
    // Each '\n' in the help starts a further line with an empty left column; when find returns
    // npos, substr takes the rest of the string, so the last piece is printed whole.
    for (;;) {
      const std::size_t end = option.help.find('\n', start);
      out += Padded(left, kWidth) + option.help.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      left.clear();
      start = end + 1;
    }
  }
}

// "project" is a group when some command such as "project show" begins with it followed by a
// blank; "proj" is not one, because the character after the prefix must be that blank.
bool IsGroup(std::string_view name) {
  for (const CommandSpec& command : Registry()) {
    if (command.name.size() > name.size() && command.name.starts_with(name) &&
        command.name[name.size()] == ' ')
      return true;
  }
  return false;
}

std::string GroupHelp(std::string_view group) {
  std::string out =
      "Usage: orvalin-cli " + std::string(group) + " SUBCOMMAND [OPTIONS] ...\n\nSubcommands:\n";
  // Only commands under this group are listed, in name order, with the group word and its blank
  // cut off.
  for (const CommandSpec& command : Commands()) {
    if (command.name.starts_with(std::string(group) + " ")) {
      out += "  " + Padded(command.name.substr(group.size() + 1), 12) + command.summary + "\n";
    }
  }
  out += "\nRun 'orvalin-cli " + std::string(group) + " SUBCOMMAND --help' for its options.\n";
  return out;
}

// A parse failure becomes a usage error with status 2, and --help is answered from the parsed
// result before run is reached.
int RunCommand(const CommandSpec& command, const std::vector<std::string>& args, CommandIo io) {
  std::string error;
  const std::optional<ParsedArguments> parsed = ParseArguments(command.options, args, error);
  if (!parsed) return UsageError(io, command.name, error);
  if (parsed->help) {
    io.out << CommandHelp(command);
    return kExitOk;
  }
  return command.run(*parsed, io);
}

}  // namespace

CommandRegistrar::CommandRegistrar(CommandSpec command) { Registry().push_back(std::move(command)); }

// Returns a sorted copy and leaves the registry in registration order; FindCommand scans that
// unsorted list.
std::vector<CommandSpec> Commands() {
  std::vector<CommandSpec> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(),
            [](const CommandSpec& a, const CommandSpec& b) { return a.name < b.name; });
  return sorted;
}

// The returned pointer points into the registry vector, so it holds only while no further command
// is registered, since a push_back may move the elements.
const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& command : Registry()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string CommandHelp(const CommandSpec& command) {
  std::string out =
      "Usage: orvalin-cli " + command.name + " " + command.synopsis + "\n" + command.summary + "\n";
  if (!command.description.empty()) out += "\n" + command.description + "\n";
  out += "\nOptions:\n";
  AppendOptions(out, command.options);
  AppendOptions(out, CommonOptions());
  out += "\n" + ExitStatusHelp();
  return out;
}

std::string OverviewHelp() {
  std::string out = "Usage: orvalin-cli COMMAND [OPTIONS] ...\n       orvalin-cli --version\n\nCommands:\n";
  for (const CommandSpec& command : Commands())
    out += "  " + Padded(command.name, 16) + command.summary + "\n";
  out += "\nRun 'orvalin-cli COMMAND --help' for a command's options.\n";
  return out;
}

std::string ExitStatusHelp() {
  return "Exit status: 0 success, 1 something could not be done (listed on standard error),\n"
         "2 bad usage.\n";
}

std::string ProgramVersion() { return ORVALIN_VERSION; }

int UsageError(CommandIo io, std::string_view command, std::string_view problem) {
  io.err << "orvalin-cli " << command << ": " << problem << "\nRun 'orvalin-cli " << command
         << " --help' for the options.\n";
  return kExitUsage;
}

// With no arguments the overview goes to standard error with usage status, while an explicit help
// request prints it to standard output and succeeds.
int RunCli(const std::vector<std::string>& args, CommandIo io) {
  if (args.empty()) {
    io.err << OverviewHelp();
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    io.out << OverviewHelp();
    return kExitOk;
  }
  if (args[0] == "--version") {
    io.out << "orvalin-cli " << ProgramVersion() << "\n";
    return kExitOk;
  }
  // The two-word name is tried first, so "project show x" runs "project show" with operand x even
  // if a plain "project" command is also registered.
  if (args.size() >= 2) {
    if (const CommandSpec* sub = FindCommand(args[0] + " " + args[1])) {
      return RunCommand(*sub, std::vector<std::string>(args.begin() + 2, args.end()), io);
    }
  }
  if (const CommandSpec* command = FindCommand(args[0])) {
    return RunCommand(*command, std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  // For a group word, --help prints the group's subcommands on standard output; a missing or
  // unknown subcommand prints them on standard error with usage status.
  if (IsGroup(args[0])) {
    if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
      io.out << GroupHelp(args[0]);
      return kExitOk;
    }
    io.err << "orvalin-cli " << args[0] << ": "
           << (args.size() < 2 ? "no subcommand" : "unknown subcommand '" + args[1] + "'") << "\n\n"
           << GroupHelp(args[0]);
    return kExitUsage;
  }
  io.err << "orvalin-cli: unknown command '" << args[0] << "'\n\n" << OverviewHelp();
  return kExitUsage;
}

}  // namespace orvalin::cli
