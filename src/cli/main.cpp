#include <iostream>

#include "command_registry.h"
#include "platform/memory_release.h"

int main(int argc, char** argv) {
  orvalin::ReleaseLargeBlocksWhenFreed();
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return orvalin::cli::RunCli(args, {std::cout, std::cerr});
}
