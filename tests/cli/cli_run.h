// Runs orvalin-cli in-process for the command tests and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "command_registry.h"

namespace orvalin::cli {

struct CliRun {
  int status;
  std::string out, err;
};

inline CliRun Cli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCli(args, {out, err});
  return {status, out.str(), err.str()};
}

}  // namespace orvalin::cli
