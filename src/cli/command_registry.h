// The commands of orvalin-cli. Each command file registers itself with
// ORVALIN_CLI_COMMAND, describing its options and help once: the parser, the
// --help text and the manual pages are all made from that description.
// A name with a blank ("project show") is a subcommand of a group.
// Registration happens during static initialisation; lookups after main starts.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "option_parser.h"

namespace orvalin::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // ran, but some item failed
inline constexpr int kExitUsage = 2;   // bad arguments

struct CommandIo {
  std::ostream& out;
  std::ostream& err;
};

struct CommandSpec;
using CommandFn = std::function<int(const ParsedArguments& args, CommandIo io)>;

struct CommandSpec {
  std::string name;         // "hash", "project show"
  std::string summary;      // one line for the overview
  std::string synopsis;     // what follows the name: "[OPTIONS] FILE..."
  std::string description;  // paragraphs for --help and the manual
  std::vector<OptionDefinition> options;
  CommandFn run;  // called with parsed arguments, never for --help
};

// The registered commands sorted by name.
std::vector<CommandSpec> Commands();
const CommandSpec* FindCommand(std::string_view name);

struct CommandRegistrar {
  explicit CommandRegistrar(CommandSpec command);
};

// The --help text of a command.
std::string CommandHelp(const CommandSpec& command);
// The overview of every command, as `orvalin-cli --help` prints it.
std::string OverviewHelp();
// What the exit statuses mean, for the help and the manual.
std::string ExitStatusHelp();
std::string ProgramVersion();

// Prints "orvalin-cli NAME: problem" and where to find help; returns kExitUsage.
int UsageError(CommandIo io, std::string_view command, std::string_view problem);

// Runs orvalin-cli as main() would, with argv[0] removed.
int RunCli(const std::vector<std::string>& args, CommandIo io);

}  // namespace orvalin::cli

#define ORVALIN_CLI_CONCAT_INNER(a, b) a##b
#define ORVALIN_CLI_CONCAT(a, b) ORVALIN_CLI_CONCAT_INNER(a, b)
#define ORVALIN_CLI_COMMAND(...) \
  static const ::orvalin::cli::CommandRegistrar ORVALIN_CLI_CONCAT(kRegistrar, __LINE__)(__VA_ARGS__)
