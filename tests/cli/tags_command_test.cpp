/*
 * Tests the "tags" subcommand. Tags calls RunCli with two string streams in place of stdout and
 * stderr, then returns the status and both texts. Fixture resolves checked-in media files under
 * the test source tree. The cases check the plain-text layout of labelled tag strings, JSON output
 * with escaped paths, usage errors that point to help, and per-file read errors that are reported
 * on err while readable files still print on out.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "command_registry.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

// ORVALIN_TESTS_SOURCE_DIR is a compile-time macro, so the fixtures are found whatever the working
// directory is.
std::string Fixture(const char* name) {
  return (std::filesystem::path(ORVALIN_TESTS_SOURCE_DIR) / "tags" / "fixtures" / name).string();
}

// Exit status plus the captured stdout and stderr text of one run.
struct CliRun {
  int status;
  std::string out, err;
};

CliRun Tags(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  std::vector<std::string> full{"tags"};
  full.insert(full.end(), args.begin(), args.end());
  // The two ostringstreams stand in for the output and error streams, so nothing reaches the real
  // console.
  const int status = RunCli(full, {out, err});
  return {status, out.str(), err.str()};
}

TEST(TagsCommand, PrintsTheSixteenLabelledStringsPerFile) {
  const std::string mp3 = Fixture("lame_cbr_v1_v2.mp3");
  const std::string ogg = Fixture("oggenc_tags.ogg");
  const CliRun run = Tags({mp3, ogg});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, "");
  // Each file block starts with its path, followed by lines of "  Label: value". The labels are
  // padded so the values line up, as in "Artist MP3v1:  " against "Comment MP3v1: ". Non-ASCII
  // UTF-8 bytes pass through unchanged.
  const std::string expected_mp3 = mp3 +
                                   "\n  Artist MP3v1:  Lame Artist\n  Album MP3v1:   Lame Album\n"
                                   "  Title MP3v1:   Caf\xC3\xA9 Title\n  Comment MP3v1: Lame comment\n"
                                   "  Artist MP3v2:  Lame Artist\n";
  // Only this prefix of the output is pinned; the rest of the mp3 block is left to the later
  // searches.
  EXPECT_EQ(run.out.substr(0, expected_mp3.size()), expected_mp3);
  // An empty line separates one file's block from the next.
  EXPECT_NE(run.out.find("\n\n" + ogg + "\n"), std::string::npos);
  EXPECT_NE(run.out.find("  Title OGG:     Ogg \xF0\x9F\x8E\xB5 Title\n  Comment OGG:   Ogg comment\n"),
            std::string::npos);
}

TEST(TagsCommand, JsonArrayOfPathsAndTags) {
  orvalin::testing::TempDir dir;
  // The quote and backslash in the file name test JSON string escaping of paths.
  const std::string odd = dir.WriteFile("quote\"back\\slash.txt", "plain");
  const CliRun run = Tags({"--json", Fixture("ffmpeg.wma"), odd});
  EXPECT_EQ(run.status, kExitOk);
  // Each file's "tags" array holds sixteen strings. For the WMA file, slots 9 to 11 hold artist,
  // album and title, and all other slots are empty. The plain file, which has no tags, still gets
  // an entry with sixteen empty strings.
  const std::string empty8 = R"("", "", "", "", "", "", "", "")";
  const std::string expected = "[\n  {\"path\": \"" + Fixture("ffmpeg.wma") + "\", \"tags\": [" + empty8 +
                               R"(, "WMA Artist", "WMA Album", "WMA Title", "", "", "", "", ""]},)" +
                               "\n  {\"path\": \"" + dir.Join("") + R"(quote\"back\\slash.txt", "tags": [)" +
                               empty8 + ", " + empty8 + "]}\n]\n";
  EXPECT_EQ(run.out, expected);
}

TEST(TagsCommand, UsageErrors) {
  // No arguments at all, --json with no files, and an unknown option must each be a usage error.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"--json"},
                           std::vector<std::string>{"--xml", "a.mp3"}}) {
    const CliRun run = Tags(args);
    EXPECT_EQ(run.status, kExitUsage);
    // The error points to the help command, and nothing is written to out.
    EXPECT_NE(run.err.find("orvalin-cli tags --help"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
  // --help on its own is a success, not a usage error.
  EXPECT_EQ(Tags({"--help"}).status, kExitOk);
}

TEST(TagsCommand, FilesThatCannotBeReadAreErrorsAndTheOthersStillPrint) {
  testing::TempDir dir;
  const std::string good = dir.WriteFile("a.txt", "no tags");
  const std::string locked = dir.WriteFile("locked.mp3", "x");
  // chmod 0 clears every permission bit. A process with root rights can still read the file, which
  // is why the access() probe decides whether "Permission denied" is expected.
  chmod(locked.c_str(), 0);
  const bool root_reads_anything = access(locked.c_str(), R_OK) == 0;
  for (const bool json : {false, true}) {
    // Four inputs: a missing path, a readable file, a directory and the unreadable file. The same
    // checks run in text mode and in JSON mode.
    std::vector<std::string> args = {"/nonexistent/song.mp3", good, dir.path().string(), locked};
    if (json) args.insert(args.begin(), "--json");
    const CliRun run = Tags(args);
    // One unreadable input is enough for kExitFailed, yet the readable file still appears on out.
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_NE(run.err.find("/nonexistent/song.mp3: No such file or directory"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": Is a directory"), std::string::npos) << run.err;
    if (!root_reads_anything) EXPECT_NE(run.err.find("locked.mp3: Permission denied"), std::string::npos);
    EXPECT_NE(run.out.find(good), std::string::npos);
    // A file that failed appears only on err, never on out.
    EXPECT_EQ(run.out.find("song.mp3"), std::string::npos);
  }
}

}  // namespace
}  // namespace orvalin::cli
