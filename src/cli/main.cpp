#include <csignal>
#include <cstring>
#include <iostream>

#include "command_registry.h"
#include "platform/memory_release.h"

int main(int argc, char** argv) {
  orvalin::ReleaseLargeBlocksWhenFreed();
  // A closed pipe becomes a write error that is reported, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = orvalin::cli::RunCli(args, {std::cout, std::cerr});
  errno = 0;
  std::cout.flush();
  if (!std::cout) {
    // A full disk or a closed pipe: what was printed is not whole.
    std::cerr << "orvalin-cli: standard output: " << (errno ? std::strerror(errno) : "write error") << "\n";
    if (status == 0) status = 1;
  }
  return status;
}
