// orvalin-cli project SUBCOMMAND ...: the project-file subcommands.
#include <algorithm>
#include <ostream>

#include "project_subcommands.h"

namespace orvalin::cli {
namespace {

// A function-local static exists before its first use, so registrars running in other files'
// static initializers can add to it in any order.
std::vector<Command>& Registry() {
  static std::vector<Command> subcommands;
  return subcommands;
}

void PrintUsage(std::ostream& out) {
  out << "Usage: orvalin-cli project SUBCOMMAND [OPTIONS] FILE\n\nSubcommands:\n";
  for (const Command& sub : ProjectSubcommands()) {
    // Names are padded to 10 columns; a name of 10 or more characters gets a single space.
    out << "  " << sub.name << std::string(sub.name.size() < 10 ? 10 - sub.name.size() : 1, ' ')
        << sub.summary << "\n";
  }
}

int RunProject(const std::vector<std::string>& args, CommandIo io) {
  if (args.empty()) {
    PrintUsage(io.err);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h") {
    PrintUsage(io.out);
    return kExitOk;
  }
  // Dispatch searches in registration order and passes on the arguments after the subcommand name.
  for (const Command& sub : Registry()) {
    if (sub.name == args[0]) return sub.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
  }
  io.err << "orvalin-cli project: unknown subcommand '" << args[0] << "'\n";
  PrintUsage(io.err);
  return kExitUsage;
}

}  // namespace

// Returns a sorted copy for help output, leaving the registry in registration order.
std::vector<Command> ProjectSubcommands() {
  std::vector<Command> sorted = Registry();
  std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
  return sorted;
}

ProjectSubcommandRegistrar::ProjectSubcommandRegistrar(Command subcommand) {
  Registry().push_back(std::move(subcommand));
}

ORVALIN_CLI_COMMAND("project", "work with a project file (show, ...)", RunProject);

}  // namespace orvalin::cli
