/*
 * Tests project show on a project saved by the fixture. The project holds settings, one searched
 * file, two duplicate rows and one named file, and show prints it either as JSON or as text lines.
 * The checks look for key fragments in the output, not the whole output. They cover settings that
 * were never set, a size above 32 bits, media tags, dates and the exit codes for bad arguments and
 * unreadable files.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_run.h"
#include "command_registry.h"
#include "storage/project_file.h"
#include "support/temp_dir.h"
#include "tags/media_tags.h"

namespace orvalin::cli {
namespace {

class ProjectShowTest : public ::testing::Test {
 protected:
  ProjectShowTest() {
    Project project;
    project.settings.mask_text = "*.mp3";
    project.settings.included_folders = {"/music"};
    // Day-count value: 2 days after 1899-12-30 plus half a day.
    project.settings.date1 = 2.5;  // 1 January 1900, noon
    SearchFileRow file;
    file.Data.Number = 1;
    file.Data.FullPath = "/music/a.mp3";
    // The size exceeds 32 bits; the JSON must print it whole as 5000000000.
    file.Data.Size = 5'000'000'000;
    MediaTags tags;
    tags[kId3v1Artist] = "Artist";
    file.Data.MediaTags = ShareTags(tags);
    file.Marked = true;
    project.searched = {file};
    // The two rows come from the same record: the first carries group 1 and the second carries 0
    // and is marked.
    project.duplicates = {{MakeDuplicateRow(file.Data, 1), false}, {MakeDuplicateRow(file.Data, 0), true}};
    project.named = {{file.Data, true}};
    // Only the named copy's path is changed, so the output can show the named list apart from the
    // searched one.
    project.named[0].Data.FullPath = "/gone/b.mp3";
    SaveProjectFile(path_, project);
  }
  testing::TempDir dir_;
  std::string path_ = dir_.Join("p.orvproj");
};

TEST_F(ProjectShowTest, JsonHoldsSettingsNamedFilesAndBothLists) {
  const CliRun run = Cli({"project", "show", "--json", path_});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::string& out = run.out;
  // The settings object comes first and includes fields the fixture left empty, such as Path and
  // Paths.
  EXPECT_TRUE(out.starts_with("{\"settings\": {\"Path\": \"\", \"Paths\": [], \"InFolders\": [\"/music\"]"))
      << out;
  EXPECT_NE(out.find("\"edFileMaskText\": \"*.mp3\""), std::string::npos);
  EXPECT_NE(out.find("\"Date1\": \"1900-01-01T12:00:00"), std::string::npos);
  // TC_Width and the visibility flag were never set by the fixture, so they show the values a
  // fresh project is saved with.
  EXPECT_NE(out.find("\"TC_Width\": 280"), std::string::npos);
  EXPECT_NE(out.find("\"vstFilesDuplicatesVis23\": true"), std::string::npos);
  EXPECT_NE(out.find("\"named\": [\n  {\"Marked\": true, \"FullPath\": \"/gone/b.mp3\"}\n]"),
            std::string::npos);
  EXPECT_NE(out.find("\"searched\": [\n  {\"Marked\": true, \"Number\": 1, \"FullPath\": \"/music/a.mp3\", "
                     "\"FileName\": \"a.mp3\", \"Size\": 5000000000, \"Reserved1\": -1"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"MediaTags\": [\"Artist\", \"\""), std::string::npos);
  EXPECT_NE(out.find("{\"Marked\": true, \"GroupNumber\": 0,"), std::string::npos);
  // The duplicates list closes the object, and the last field of its last row is Moved.
  EXPECT_TRUE(out.ends_with("\"Moved\": false}\n]}\n"));
}

TEST_F(ProjectShowTest, TextListsEveryRecordAndRow) {
  const CliRun run = Cli({"project", "show", path_});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  // Text settings appear as section/key lines indented by two spaces, with strings in double
  // quotes.
  EXPECT_NE(run.out.find("  fPaths/Path = \"\"\n"), std::string::npos);
  EXPECT_NE(run.out.find("  fMain/Date1 = 1900-01-01 12:00:00\n"), std::string::npos);
  EXPECT_NE(run.out.find("Named files: 1\n  Marked=true FullPath=\"/gone/b.mp3\"\n"), std::string::npos);
  EXPECT_NE(run.out.find("Searched files: 1\n  Marked=true Number=1 FullPath=\"/music/a.mp3\""),
            std::string::npos);
  EXPECT_NE(run.out.find("Duplicates: 2\n"), std::string::npos);
}

TEST_F(ProjectShowTest, BadArgumentsAndDamagedFiles) {
  // A missing or unknown subcommand, or show without a path, is a usage error.
  EXPECT_EQ(Cli({"project"}).status, kExitUsage);
  EXPECT_EQ(Cli({"project", "frobnicate"}).status, kExitUsage);
  EXPECT_EQ(Cli({"project", "show"}).status, kExitUsage);
  // A missing file and a damaged one both end with kExitFailed, the latter with the loader's
  // message on stderr.
  EXPECT_EQ(Cli({"project", "show", dir_.Join("none.orvproj")}).status, kExitFailed);
  const std::string damaged = dir_.WriteFile("bad.orvproj", "\x12" + std::string(100, 'x'));
  const CliRun bad = Cli({"project", "show", damaged});
  EXPECT_EQ(bad.status, kExitFailed);
  EXPECT_NE(bad.err.find("Invalid file format."), std::string::npos);
  const CliRun help = Cli({"project", "--help"});
  EXPECT_NE(help.out.find("show"), std::string::npos);
}

}  // namespace
}  // namespace orvalin::cli
