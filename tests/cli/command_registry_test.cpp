#include "command_registry.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvalin::cli {
namespace {

TEST(CommandRegistry, UnknownCommandAndMissingCommandAreUsageErrors) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({}, {out, err}), kExitUsage);
  EXPECT_NE(err.str().find("Usage: orvalin-cli"), std::string::npos);
  err.str("");
  EXPECT_EQ(RunCli({"no-such-command"}, {out, err}), kExitUsage);
  EXPECT_NE(err.str().find("unknown command 'no-such-command'"), std::string::npos);
}

TEST(CommandRegistry, HelpListsToStandardOutput) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"--help"}, {out, err}), kExitOk);
  EXPECT_NE(out.str().find("Commands:"), std::string::npos);
  EXPECT_TRUE(err.str().empty());
}

}  // namespace
}  // namespace orvalin::cli
