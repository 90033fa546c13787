// The subcommands of orvalin-cli. Each command file registers itself with
// ORVALIN_CLI_COMMAND; main() looks the first argument up here.
// Registration happens during static initialisation; lookups after main starts.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // ran, but some item failed
inline constexpr int kExitUsage = 2;   // bad arguments

struct CommandIo {
  std::ostream& out;
  std::ostream& err;
};

using CommandFn = std::function<int(const std::vector<std::string>& args, CommandIo io)>;

struct Command {
  std::string name;     // "hash", "tags", "project show" is "project"
  std::string summary;  // one line for the overview
  CommandFn run;        // args exclude the command name
};

// Returns the registered commands sorted by name.
std::vector<Command> Commands();
const Command* FindCommand(std::string_view name);

struct CommandRegistrar {
  explicit CommandRegistrar(Command command);
};

// Runs orvalin-cli as main() would, with argv[0] removed.
int RunCli(const std::vector<std::string>& args, CommandIo io);

}  // namespace orvalin::cli

#define ORVALIN_CLI_CONCAT_INNER(a, b) a##b
#define ORVALIN_CLI_CONCAT(a, b) ORVALIN_CLI_CONCAT_INNER(a, b)
#define ORVALIN_CLI_COMMAND(name, summary, fn) \
  static const ::orvalin::cli::CommandRegistrar ORVALIN_CLI_CONCAT(kRegistrar, __LINE__)({name, summary, fn})
