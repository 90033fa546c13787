/*
 * Tests how a typed destination folder is resolved and where a folder choice starts.
 * ResolveDestinationFolder trims surrounding whitespace, expands a bare "~" or a leading "~/"
 * against the given home folder, and reports a problem for a relative result or an existing file.
 * DestinationProblemText returns a message only when there is a problem. DestinationStartFolder
 * falls back to home unless the stored value names an existing folder.
 */
#include "results/destination_folder.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

TEST(DestinationFolder, ExpandsHomeAndRefusesRelativePathsAndFiles) {
  const testing::TempDir dir;
  const std::string file = dir.WriteFile("file", "x");
  const std::string folder = dir.MakeDir("folder");
  struct Case {
    std::string typed;
    std::string folder;
    DestinationProblem problem;
  };
  // Only whitespace is trimmed, so a trailing slash stays ("  /f/ \t" gives "/f/"). "~other" is
  // not expanded, and a blank entry trims to "" and counts as not a full path. An absolute folder
  // that does not exist yet is accepted.
  const Case cases[] = {
      {folder, folder, DestinationProblem::kNone},
      {"  " + folder + "/ \t", folder + "/", DestinationProblem::kNone},
      {"/not/yet/there", "/not/yet/there", DestinationProblem::kNone},  // created by the copy
      {"~", "/home/u", DestinationProblem::kNone},
      {"~/Backup", "/home/u/Backup", DestinationProblem::kNone},
      {"~other/x", "~other/x", DestinationProblem::kNotAFullPath},
      {"Backup", "Backup", DestinationProblem::kNotAFullPath},
      {"./Backup", "./Backup", DestinationProblem::kNotAFullPath},
      {"   ", "", DestinationProblem::kNotAFullPath},
      {file, file, DestinationProblem::kIsAFile},
  };
  for (const Case& c : cases) {
    const DestinationFolder result = ResolveDestinationFolder(c.typed, "/home/u");
    EXPECT_EQ(result.folder, c.folder) << c.typed;
    EXPECT_EQ(result.problem, c.problem) << c.typed;
    // The message is empty exactly when the problem is kNone, whatever the case.
    EXPECT_EQ(DestinationProblemText(result).empty(), c.problem == DestinationProblem::kNone) << c.typed;
  }
  EXPECT_EQ(DestinationProblemText(ResolveDestinationFolder("Backup", "/h")),
            "\"Backup\" is not a full folder path; nothing was copied or moved.");
  EXPECT_EQ(DestinationProblemText(ResolveDestinationFolder(file, "/h")),
            "\"" + file + "\" is a file, not a folder; nothing was copied or moved.");
}

TEST(DestinationFolder, StartsAtTheLastDestinationElseHomeNeverTheRoot) {
  const testing::TempDir dir;
  const std::string home = dir.MakeDir("home");
  const std::string last = dir.MakeDir("home/backup");
  const std::string file = dir.WriteFile("home/file", "x");
  // The stored value is used only when it resolves to an existing folder. The root ("/" or "//"),
  // a missing path, a file and a relative name all give home, while "~/backup" expands to the
  // existing home/backup.
  const std::pair<std::string, std::string> cases[] = {
      {last, last}, {"  " + last + " ", last}, {"~/backup", last}, {"", home},       {"/", home},
      {"//", home}, {dir.Join("gone"), home},  {file, home},       {"backup", home},
  };
  for (const auto& [stored, start] : cases) EXPECT_EQ(DestinationStartFolder(stored, home), start) << stored;
}

}  // namespace
}  // namespace orvalin
