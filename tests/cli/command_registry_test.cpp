/*
 * Checks the command table and option parser behind orvalin-cli by calling RunCli through Cli.
 * Help requests, both --help and -h, must succeed for every command with usage text on stdout and
 * nothing on stderr. CommandHelp must list each declared option and the exit statuses. Malformed
 * calls must return kExitUsage with the reason on stderr. The parser tests fix how values,
 * switches, operands and "--" are told apart, and which texts ParseInteger accepts.
 */
#include "command_registry.h"

#include <gtest/gtest.h>

#include "cli/cli_run.h"

namespace orvalin::cli {
namespace {

TEST(CommandRegistry, EveryCommandAndGroupAnswersHelpOnStandardOutput) {
  // Top-level and group help are checked along with the per-command calls added below.
  std::vector<std::vector<std::string>> calls = {{"--help"}, {"project", "--help"}, {"datafile", "--help"}};
  for (const CommandSpec& command : Commands()) {
    std::vector<std::string> words;
    // Splits the name at spaces: for "cache info", blank is 5 and gives "cache", then start 6
    // finds no blank, substr takes the rest, "info", and start becomes npos to end the loop.
    for (std::size_t start = 0, blank; start != std::string::npos;
         start = blank == std::string::npos ? blank : blank + 1) {
      blank = command.name.find(' ', start);
      words.push_back(command.name.substr(start, blank - start));
    }
    words.push_back("--help");
    calls.push_back(words);
    // The same words with the last one swapped, so each command is tried with both spellings of
    // help.
    words.back() = "-h";
    calls.push_back(words);
  }
  for (const std::vector<std::string>& call : calls) {
    const CliRun run = Cli(call);
    const std::string shown = testing::PrintToString(call);
    EXPECT_EQ(run.status, kExitOk) << shown;
    EXPECT_TRUE(run.out.starts_with("Usage: orvalin-cli")) << shown << run.out;
    EXPECT_TRUE(run.err.empty()) << shown << run.err;
  }
}

TEST(CommandRegistry, HelpShowsEveryOptionOfTheCommand) {
  for (const CommandSpec& command : Commands()) {
    const std::string help = CommandHelp(command);
    for (const OptionDefinition& option : command.options) {
      // Looks for the name after two spaces, as an option line of the help begins, so a mention
      // elsewhere in the text does not count.
      EXPECT_NE(help.find("  " + option.name), std::string::npos) << command.name << " " << option.name;
    }
    EXPECT_NE(help.find("Exit status"), std::string::npos);
  }
}

TEST(CommandRegistry, BadUsageIsStatusTwoWithTheReasonOnStandardError) {
  const struct {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{}, "Usage: orvalin-cli"},
      {{"no-such-command"}, "unknown command 'no-such-command'"},
      {{"project"}, "no subcommand"},
      {{"project", "frob"}, "unknown subcommand 'frob'"},
      {{"datafile", "dump", "--bogus", "f"}, "unknown option '--bogus'"},
      {{"datafile", "dump"}, "give one file"},
      {{"hash", "--limit"}, "--limit needs a value"},
      {{"hash", "--json=yes", "f"}, "--json takes no value"},
      {{"find", "--frob", "/tmp"}, "unknown option '--frob'"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, kExitUsage) << testing::PrintToString(c.args);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST(CommandRegistry, VersionNamesTheProgram) {
  const CliRun run = Cli({"--version"});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out, "orvalin-cli " + ProgramVersion() + "\n");
  // The build must have given the program a real version.
  EXPECT_NE(ProgramVersion(), "unknown");
}

TEST(OptionParser, ValuesSwitchesOperandsAndTheEndOfOptions) {
  const std::vector<OptionDefinition> definitions = {{"--name", "V", ""}, {"--flag", "", ""}};
  std::string error;
  // "--name" takes "-x" as its value, "--name=b=c" splits only at the first '=', "-" is an
  // operand, and after "--" even "--flag" and "-h" are operands, so help stays off.
  const auto parsed = ParseArguments(
      definitions, {"a", "--name", "-x", "--flag", "--name=b=c", "-", "--", "--flag", "-h"}, error);
  ASSERT_TRUE(parsed) << error;
  // Three options in order: name, flag, name; Last gives the later name value.
  ASSERT_EQ(parsed->options.size(), 3u);
  EXPECT_EQ(parsed->options[0].value, "-x");  // a value may start with '-'
  EXPECT_EQ(parsed->Last("--name"), "b=c");
  EXPECT_TRUE(parsed->Has("--flag"));
  EXPECT_FALSE(parsed->help);
  EXPECT_EQ(parsed->operands, (std::vector<std::string>{"a", "-", "--flag", "-h"}));
}

TEST(OptionParser, IntegersAreWholeDecimalTexts) {
  EXPECT_EQ(ParseInteger("42"), 42);
  EXPECT_EQ(ParseInteger("-7"), -7);
  // Refused: empty text, trailing letters, a leading space, a hex prefix, and a value too large
  // for 64 bits.
  for (const char* bad : {"", "4x", " 4", "0x10", "99999999999999999999"})
    EXPECT_FALSE(ParseInteger(bad)) << bad;
  // With the second argument false, a negative text is refused.
  EXPECT_FALSE(ParseInteger("-7", false));
}

}  // namespace
}  // namespace orvalin::cli
