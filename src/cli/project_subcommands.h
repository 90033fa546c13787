// The subcommands of "orvalin-cli project" (show, export, ...). Each lives in
// its own file and registers itself here as commands register with the main
// registry; project_command.cpp dispatches on the first argument.
#pragma once

#include <vector>

#include "command_registry.h"

namespace orvalin::cli {

// Sorted by name.
std::vector<Command> ProjectSubcommands();

struct ProjectSubcommandRegistrar {
  explicit ProjectSubcommandRegistrar(Command subcommand);
};

}  // namespace orvalin::cli

#define ORVALIN_CLI_PROJECT_SUBCOMMAND(name, summary, fn)                                       \
  static const ::orvalin::cli::ProjectSubcommandRegistrar ORVALIN_CLI_CONCAT(kProjectRegistrar, \
                                                                             __LINE__)({name, summary, fn})
