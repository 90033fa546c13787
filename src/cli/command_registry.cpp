#include "command_registry.h"

#include <algorithm>
#include <ostream>

namespace orvalin::cli {
namespace {

// Function-local so registration order across files does not matter.
std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

void PrintOverview(std::ostream& out) {
  out << "Usage: orvalin-cli COMMAND [OPTIONS] ...\n\nCommands:\n";
  for (const Command& command : Commands()) {
    out << "  " << command.name << std::string(command.name.size() < 12 ? 12 - command.name.size() : 1, ' ')
        << command.summary << "\n";
  }
  out << "\nRun 'orvalin-cli COMMAND --help' for a command's options.\n";
}

}  // namespace

CommandRegistrar::CommandRegistrar(Command command) { Registry().push_back(std::move(command)); }

std::vector<Command> Commands() {
  std::vector<Command> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
  return sorted;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : Registry()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

int RunCli(const std::vector<std::string>& args, CommandIo io) {
  if (args.empty()) {
    PrintOverview(io.err);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintOverview(io.out);
    return kExitOk;
  }
  const Command* command = FindCommand(args[0]);
  if (command == nullptr) {
    io.err << "orvalin-cli: unknown command '" << args[0] << "'\n\n";
    PrintOverview(io.err);
    return kExitUsage;
  }
  return command->run(std::vector<std::string>(args.begin() + 1, args.end()), io);
}

}  // namespace orvalin::cli
