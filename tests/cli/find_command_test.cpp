/*
 * Tests the find command in two layers. ParseFindArguments turns an argument list into options
 * holding SearchCriteria plus content and output settings. Whole runs go through the CLI, or
 * through RunFind, on a small temporary tree. The fixture writes two copies of the same bytes
 * under a and b and one other file under b, so a default search yields one group. The run tests
 * cover text, JSON, CSV and quiet layouts, --named and --all-criteria, quick mode, stopping
 * through the callback, and SaveFoundProject keeping an existing project when a search was
 * stopped.
 */
#include "find_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/cli_run.h"
#include "command_registry.h"
#include "hash/hash_algorithm.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

// Prepends the command word so each test passes only find's own arguments.
CliRun Find(std::vector<std::string> args) {
  args.insert(args.begin(), "find");
  return Cli(args);
}

TEST(FindArguments, DefaultsAreTheWindowDefaults) {
  std::string error;
  const auto options = ParseFindArguments({"/data"}, error);
  ASSERT_TRUE(options) << error;
  const SearchCriteria& c = options->Criteria;
  ASSERT_EQ(c.IncludedFolders.size(), 1u);
  EXPECT_EQ(c.IncludedFolders[0].Path, "/data");
  EXPECT_EQ(c.FileMasks, std::vector<std::string>{"*"});  // every file, unlike the window's "*.*"
  EXPECT_TRUE(c.ProcessSubfolders && c.SkipZeroLength && c.MatchByContents);
  EXPECT_FALSE(c.MatchByName || c.MatchBySize || c.UseDateFilter || c.UseSizeFilter || c.SearchOnlyForFiles);
  EXPECT_TRUE(c.AllowReadOnly && c.AllowHidden && c.AllowArchive && !c.AllowSystem);
  EXPECT_EQ(c.ContentAlgorithm, HashAlgorithm::kCrc32);
  // 0 compares whole files; --limit MAX gives the same value below.
  EXPECT_EQ(c.ContentLimit, 0);
  EXPECT_FALSE(options->Content.quick);
  EXPECT_FALSE(options->Json);
}

TEST(FindArguments, EveryOptionReachesTheCriteria) {
  std::string error;
  const auto options = ParseFindArguments({"--exclude",
                                           "/data/old/",
                                           "--mask",
                                           "*.jpg; *.png",
                                           "--no-subfolders",
                                           "--keep-zero-length",
                                           "--date",
                                           "modified,between,2024-01-01,2024-02-29",
                                           "--size",
                                           "ge,1000",
                                           "--attributes",
                                           "rs",
                                           "--by",
                                           "name,size,id3v2-title,ogg-comment",
                                           "--algorithm",
                                           "md5",
                                           "--limit",
                                           "10KB",
                                           "--quick",
                                           "--json",
                                           "/data"},
                                          error);
  ASSERT_TRUE(options) << error;
  const SearchCriteria& c = options->Criteria;
  // The trailing slash of the excluded folder is dropped.
  EXPECT_EQ(c.ExcludedFolders, std::vector<std::string>{"/data/old"});
  // The mask text is split at ';', but the space after it stays part of the second mask.
  EXPECT_EQ(c.FileMasks, (std::vector<std::string>{"*.jpg", " *.png"}));
  EXPECT_FALSE(c.ProcessSubfolders || c.SkipZeroLength);
  EXPECT_TRUE(c.UseDateFilter);
  EXPECT_EQ(c.DateAccessKind, TDateFilterAccessKind::dfakModifiedFiles);
  EXPECT_EQ(c.DateFilterKind, TDateFilterKind::dfkBetween);
  EXPECT_EQ(c.Date1, EncodeDateTime({2024, 1, 1}));
  EXPECT_EQ(c.Date2, EncodeDateTime({2024, 2, 29}));
  EXPECT_TRUE(c.UseSizeFilter);
  EXPECT_EQ(c.SizeRelation, TSizeFilterKind::sfkBiggerOrEqualTo);
  EXPECT_EQ(c.SizeLimit, 1000);
  // --attributes rs allows read-only and system files and turns off hidden and archive.
  EXPECT_TRUE(c.AllowReadOnly && c.AllowSystem && !c.AllowHidden && !c.AllowArchive);
  // Naming criteria in --by replaces the default contents match, and tag names set TagChoices
  // rather than Match flags.
  EXPECT_TRUE(c.MatchByName && c.MatchBySize && !c.MatchByContents);
  EXPECT_TRUE(c.TagChoices[kId3v2Title] && c.TagChoices[kOggComment]);
  EXPECT_EQ(std::count(c.TagChoices.begin(), c.TagChoices.end(), true), 2);
  EXPECT_EQ(c.ContentAlgorithm, HashAlgorithm::kMd5);
  // 10KB is 10 × 1024 = 10'240 bytes.
  EXPECT_EQ(c.ContentLimit, 10'240);
  EXPECT_TRUE(options->Content.quick && options->Json);

  // Repeating --limit is accepted.
  ASSERT_TRUE(ParseFindArguments({"--limit", "MAX", "--limit", "50MB", "/x"}, error));
  // 50MB gives 51'200'000, that is 50 × 1'024'000, not 50 × 1024².
  EXPECT_EQ(ParseFindArguments({"--limit", "50MB", "/x"}, error)->Criteria.ContentLimit, 51'200'000);
  EXPECT_EQ(ParseFindArguments({"--limit", "MAX", "/x"}, error)->Criteria.ContentLimit, 0);
}

TEST(FindArguments, BadUsageIsRefusedWithAReason) {
  // Each case is refused: a missing folder, an unknown option, an option with no value, incomplete
  // or unknown date parts, an impossible date, size relations or amounts the parser rejects, an
  // unknown attribute letter, criterion or algorithm, malformed or empty masks, empty folders, two
  // output formats at once, a limit with a space, and a --named file that does not exist.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--no-such", "/x"},
      {"/x", "--mask"},
      {"--date", "modified,between", "/x"},
      {"--date", "touched,same,2024-01-01", "/x"},
      {"--date", "any,same,2024-02-30", "/x"},
      {"--size", "lt,5", "/x"},
      {"--size", "le,-5", "/x"},
      {"--size", "le,5k", "/x"},
      {"--attributes", "rx", "/x"},
      {"--by", "contents,colour", "/x"},
      {"--algorithm", "SHA256", "/x"},
      {"--mask", "[", "/x"},  // would have matched nothing, silently
      {"--mask", "*.jpg;[a-", "/x"},
      {"--mask", "", "/x"},
      {"--mask", " ; ", "/x"},
      {"--by", "", "/x"},
      {""},  // an unset variable: never a search of "/"
      {"/x", ""},
      {"--json", "--csv", "/x"},
      {"--limit", "2 MB", "/x"},
      {"--named", "/no/such/file", "/x"},
  };
  for (const auto& args : bad) {
    const CliRun run = Find(args);
    EXPECT_EQ(run.status, kExitUsage) << ::testing::PrintToString(args);
    // Every refusal begins with the command's name.
    EXPECT_NE(run.err.find("orvalin-cli find: "), std::string::npos);
    EXPECT_TRUE(run.out.empty());
  }
}

class FindCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two songs hold the same ten bytes and other.txt has eleven, so only the songs can match
    // by contents.
    a_ = dir_.WriteFile("a/song.txt", "same bytes");
    b_ = dir_.WriteFile("b/song.txt", "same bytes");
    dir_.WriteFile("b/other.txt", "other bytes");
  }
  testing::TempDir dir_;
  std::string a_, b_;
};

TEST_F(FindCommandTest, TextListsGroupsThenCounters) {
  const CliRun run = Find({dir_.path().string()});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // Listing order decides which copy comes first.
  const bool a_first = run.out.find(a_) < run.out.find(b_);
  // The kept copy is printed after two spaces, the marked copy after "* ".
  const std::string first = a_first ? a_ : b_, second = a_first ? b_ : a_;
  // Three folders are the root, a and b; three files are the two songs and other.txt.
  EXPECT_EQ(run.out, "1\n  " + first + "\n* " + second +
                         "\n\nFolders scanned: 3\nFolders skipped: 0\nFiles scanned: 3\nFiles skipped: 0\n"
                         "Duplicates found: 1\n");
}

TEST_F(FindCommandTest, JsonCarriesTheListsAndErrors) {
  // Matching by name pairs the two song.txt files, while the missing folder is counted as skipped
  // and listed under errors.
  const CliRun run = Find({"--json", "--by", "name", dir_.path().string(), dir_.Join("missing")});
  EXPECT_EQ(run.status, kExitFailed);  // the missing folder
  // ContentKey is empty because contents are not compared under --by name.
  for (const char* key :
       {"\"counters\": {\"FoldersScanned\": 3, \"FoldersSkipped\": 1, \"FilesScanned\": 3",
        "\"DuplicatesFound\": 1", "\"files\": [", "\"FileName\": \"song.txt\"", "\"ContentKey\": \"\"",
        "\"MediaTags\": [\"\",", "\"InGroup\": true", "\"duplicates\": [", "\"GroupNumber\": 1",
        "\"Marked\": true", "\"errors\": [", "Cannot list folder"}) {
    EXPECT_NE(run.out.find(key), std::string::npos) << key << "\n" << run.out;
  }
}

TEST_F(FindCommandTest, NamedFilesLookOnlyForTheirCopies) {
  // The named file lies outside both searched folders and shares its bytes with b/other.txt.
  const std::string outside = dir_.WriteFile("elsewhere/other.txt", "other bytes");
  const CliRun run = Find({"--named", outside, dir_.Join("a"), dir_.Join("b")});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // Only copies of the named file are grouped, with the named file first as the kept copy; the
  // matching song.txt pair is left out.
  EXPECT_EQ(run.out.substr(0, run.out.find("\n\n")), "1\n  " + outside + "\n* " + dir_.Join("b/other.txt"));
}

TEST_F(FindCommandTest, NamedFilesThatAreCopiesOfEachOtherMakeOneGroupWithAKeptCopy) {
  const std::string a = dir_.WriteFile("r2/a", "three"), b = dir_.WriteFile("r2/b", "three");
  const std::string c = dir_.WriteFile("r2/c", "three");
  // --quiet leaves only the group lines, so the whole output can be compared.
  const CliRun run = Find({"--quiet", "--named", a, "--named", b, dir_.Join("r2")});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // One group: a (named, kept), then its copies b and c, each once.
  EXPECT_EQ(run.out, "1\n  " + a + "\n* " + b + "\n* " + c + "\n");
}

TEST_F(FindCommandTest, InterruptStopsTheSearchAndKeepsWhatWasFound) {
  std::string error;
  const auto options = ParseFindArguments({dir_.path().string()}, error);
  ASSERT_TRUE(options) << error;
  // The stop callback answers true at once, so the search stops before any file is listed.
  const FindOutcome outcome = RunFind(*options, {}, [] { return true; });
  EXPECT_TRUE(outcome.Interrupted);
  EXPECT_TRUE(outcome.Results.Files.empty());
  EXPECT_TRUE(outcome.Results.Duplicates.empty());
}

TEST_F(FindCommandTest, AllCriteriaNeedsEveryChoiceToHold) {
  // a/song.txt and b/song.txt share name and contents; c/song.txt only the name.
  const std::string c = dir_.WriteFile("c/song.txt", "other bytes!");
  // Keeps the group listing and cuts off the counters that follow the blank line.
  const auto groups = [](const CliRun& run) { return run.out.substr(0, run.out.find("\n\n")); };
  const CliRun any = Find({"--quiet", "--by", "name,contents", dir_.path().string()});
  EXPECT_EQ(any.status, kExitOk) << any.err;
  // By default any one criterion is enough, so the shared name alone puts c in a group.
  EXPECT_NE(groups(any).find(c), std::string::npos);
  const CliRun all = Find({"--quiet", "--by", "name,contents", "--all-criteria", dir_.path().string()});
  EXPECT_EQ(all.status, kExitOk) << all.err;
  // With --all-criteria both name and contents must match, so c is left out while a and b stay.
  EXPECT_EQ(groups(all).find(c), std::string::npos) << all.out;
  EXPECT_NE(groups(all).find(a_), std::string::npos);
  EXPECT_NE(groups(all).find(b_), std::string::npos);

  std::string error;
  const auto options = ParseFindArguments({"--all-criteria", "/x"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->Criteria.MatchAllCriteria);
  // MatchAllCriteria is off unless asked for.
  EXPECT_FALSE(ParseFindArguments({"/x"}, error)->Criteria.MatchAllCriteria);
}

TEST_F(FindCommandTest, QuickModeFindsTheSameGroups) {
  // Adds a file whose length no other file has; quick mode must still print what the normal search
  // prints.
  dir_.WriteFile("c/unique.txt", "a length no other file has");
  const CliRun normal = Find({dir_.path().string()});
  const CliRun quick = Find({"--quick", dir_.path().string()});
  EXPECT_EQ(quick.status, kExitOk);
  EXPECT_EQ(quick.out, normal.out);
}

TEST_F(FindCommandTest, CsvListsEveryDuplicateWithItsGroup) {
  const CliRun run = Find({"--csv", dir_.path().string()});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // The header is followed by group 1's rows, with CRLF line ends.
  EXPECT_TRUE(run.out.starts_with("group,path,size,modified,key,marked\r\n1,")) << run.out;
  // Three line ends: the header and the two copies.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
  EXPECT_NE(run.out.find(",10,"), std::string::npos);  // "same bytes"
  EXPECT_TRUE(run.out.ends_with(",1\r\n"));            // the second copy is marked
}

TEST_F(FindCommandTest, QuietPrintsTheGroupsOnly) {
  const CliRun run = Find({"--quiet", dir_.path().string()});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out.find("Folders scanned"), std::string::npos);
  // The group number line, the kept copy and the marked copy.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);
}

TEST_F(FindCommandTest, AStoppedSearchNeverReplacesASavedProject) {
  std::string error;
  const std::string project = dir_.Join("saved.orvproj");
  auto options = ParseFindArguments({"--save-project", project, dir_.path().string()}, error);
  ASSERT_TRUE(options) << error;
  // A complete search is saved first, so there is an existing project to keep.
  FindOutcome complete = RunFind(*options);
  std::ostringstream err;
  ASSERT_TRUE(SaveFoundProject(*options, complete, err)) << err.str();
  const std::string before = testing::ReadFileBytes(project);

  FindOutcome stopped = RunFind(*options, {}, [] { return true; });
  ASSERT_TRUE(stopped.Interrupted);
  // Saving a stopped search still reports success but leaves the existing file untouched.
  EXPECT_TRUE(SaveFoundProject(*options, stopped, err));
  EXPECT_EQ(testing::ReadFileBytes(project), before);
  EXPECT_NE(err.str().find("is left as it was"), std::string::npos);

  // Where nothing was saved before, the partial search is kept.
  options->SaveProject = dir_.Join("new.orvproj");
  // Only SaveProject changes on the parsed options, so the stopped outcome is reused without
  // another run.
  EXPECT_TRUE(SaveFoundProject(*options, stopped, err));
  EXPECT_TRUE(std::filesystem::exists(options->SaveProject));
}

}  // namespace
}  // namespace orvalin::cli
