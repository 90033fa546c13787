/*
 * Tests the "rename" subcommand of the command-line front end, run in-process through Cli, by
 * checking its exit status, its stdout lines of the form "old -> new", and the files left on disk.
 * Rename puts the subcommand word in front, so each test passes only options and paths. The cases
 * cover a numbered template with start and case options, a dry run, per-file failures that do not
 * stop the other files, and argument errors that must rename nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli_run.h"
#include "command_registry.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

using orvalin::testing::ReadFileBytes;
using orvalin::testing::TempDir;
namespace fs = std::filesystem;

// Takes the arguments by value so it can insert "rename" at the front without changing the
// caller's list.
CliRun Rename(std::vector<std::string> args) {
  args.insert(args.begin(), "rename");
  return Cli(args);
}

TEST(RenameCommand, RenamesAndPrintsEachOldAndNewPath) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.JPG", "A"), b = dir.WriteFile("b.JPG", "B");
  // Template "pic-##" with start 9 numbers the files in argument order with two digits: a becomes
  // pic-09 and b becomes pic-10. With "--case 3", the expected names carry a lower-case ".jpg"
  // where the sources had ".JPG".
  const CliRun run = Rename({"--template", "pic-##", "--start", "9", "--case", "3", a, b});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, a + " -> " + dir.Join("pic-09.jpg") + "\n" + b + " -> " + dir.Join("pic-10.jpg") + "\n");
  // Reading the bytes back shows that b really moved to its new name, not just that a line was
  // printed.
  EXPECT_EQ(ReadFileBytes(dir.Join("pic-10.jpg")), "B");
}

TEST(RenameCommand, DryRunTouchesNothing) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A");
  // The "*" in "x-*" takes the old name stem, so a.txt is reported as x-a.txt, with its extension
  // kept.
  const CliRun run = Rename({"--dry-run", "--template", "x-*", a});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out, a + " -> " + dir.Join("x-a.txt") + "\n");
  // A dry run only prints, so the source must still exist under its old name.
  EXPECT_TRUE(fs::exists(a));
}

TEST(RenameCommand, FailuresGiveStatusOneAndKeepFiles) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A"), b = dir.WriteFile("b.txt", "B");
  // All three paths aim at same.txt. The expected output lists the missing path's error first,
  // then a's success. b then fails because same.txt is taken. Any failed file turns the status
  // into kExitFailed.
  const CliRun run = Rename({"--template", "same", a, dir.Join("missing.txt"), b});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_EQ(run.out, dir.Join("missing.txt") + " -> -- Error --: Unable to rename file\n" + a + " -> " +
                         dir.Join("same.txt") + "\n" + b + " -> -- Error --: Unable to rename file\n");
  // The failed rename of b leaves its file and bytes in place.
  EXPECT_EQ(ReadFileBytes(b), "B");
}

TEST(RenameCommand, BadArgumentsAreUsageErrors) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A");
  // In order: paths without a template, a template with no paths, a template with no value, a case
  // number that is refused, a start that is not a whole number ("1x"), and an unknown option.
  const std::vector<std::vector<std::string>> cases = {{a},
                                                       {"--template", "x"},
                                                       {"--template"},
                                                       {"--template", "x", "--case", "7", a},
                                                       {"--template", "x", "--start", "1x", a},
                                                       {"--bogus", a}};
  for (const auto& args : cases) {
    const CliRun run = Rename(args);
    EXPECT_EQ(run.status, kExitUsage) << run.err;
    // Each usage error must also write some message to err.
    EXPECT_NE(run.err, "");
  }
  // a survives all six runs, so no rejected command renamed anything first.
  EXPECT_TRUE(fs::exists(a));
}

}  // namespace
}  // namespace orvalin::cli
