/*
 * Tests project export on a small saved project. The Export helper puts the subcommand in front of
 * the arguments given. The fixture saves two searched files, one of them marked, and one duplicate
 * row whose path is not ASCII. The tests check the default line form, chosen columns, separators
 * and quoting, file output in Unicode, the checksum-tool sum format, and that bad input fails
 * before anything is written.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_run.h"
#include "command_registry.h"
#include "storage/project_file.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

using orvalin::testing::ReadFileBytes;
using orvalin::testing::TempDir;

CliRun Export(std::vector<std::string> args) {
  // The arguments are taken by value, so inserting the subcommand changes only the copy.
  args.insert(args.begin(), {"project", "export"});
  return Cli(args);
}

class ProjectExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Project project;
    project.searched.resize(2);
    project.searched[0].Data.FullPath = "/data/a.txt";
    project.searched[0].Data.Size = 9;
    project.searched[0].Data.ContentKey = "$ 091E01DE";
    project.searched[1].Data.FullPath = "/data/b.txt";
    project.searched[1].Data.Size = 3;
    project.searched[1].Data.ContentKey = "$ C2412435";
    project.searched[1].Marked = true;
    project.duplicates.resize(1);
    project.duplicates[0].Data.FullPath = "/data/é.txt";
    project.duplicates[0].Data.GroupNumber = 1;
    project.duplicates[0].Data.Size = 9;
    project.duplicates[0].Data.ContentKey = "$ 091E01DE";
    path = dir.Join("p.orvproj");
    SaveProjectFile(path, project);
  }
  TempDir dir;
  std::string path;
};

TEST_F(ProjectExportTest, DefaultLinesOfTheSearchedFiles) {
  const CliRun run = Export({path});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // Each default line is the key without its "$ " lead, then the quoted path, a trailing space and
  // CRLF.
  EXPECT_EQ(run.out, "091E01DE \"/data/a.txt\" \r\nC2412435 \"/data/b.txt\" \r\n");
}

TEST_F(ProjectExportTest, ColumnsSeparatorQuoteAndMarkedRows) {
  CliRun run = Export(
      {path, "--only-marked", "--columns", "name,size,hash", "--separator", ";", "--quote", "brackets"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // --only-marked leaves just b.txt; brackets quote only the name, and the separator joins the
  // three columns.
  EXPECT_EQ(run.out, "[b.txt];3;C2412435\r\n");
  run = Export({path, "--dupes", "--columns", "empty,empty,hash"});
  // Columns named empty add neither text nor separators, so only the hash is left.
  EXPECT_EQ(run.out, "091E01DE\r\n");
}

TEST_F(ProjectExportTest, UnicodeFileOutput) {
  const std::string out = dir.Join("list.txt");
  const CliRun run =
      Export({path, "--dupes", "--unicode", "--quote", "none", "--columns", "path", "--output", out});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "");
  // The length 30 is given because the expected bytes contain zeros, which would end a plain
  // string literal early. Nothing goes to stdout when --output is used.
  EXPECT_EQ(ReadFileBytes(out), std::string("\xFF\xFE/\0d\0a\0t\0a\0/\0\xE9\0.\0t\0x\0t\0 \0\r\0\n\0", 30));
}

TEST_F(ProjectExportTest, ErrorsLoseNothing) {
  const std::string before = ReadFileBytes(path);
  // Writing the export over the project itself is refused, and the project must stay unchanged.
  EXPECT_EQ(Export({path, "--output", path}).status, kExitFailed);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Export({dir.Join("missing.orvproj")}).status, kExitFailed);
  const std::string damaged = dir.WriteFile("bad.orvproj", std::string(200, 'z'));
  const CliRun bad = Export({damaged});
  EXPECT_EQ(bad.status, kExitFailed);
  EXPECT_NE(bad.err, "");
  // Every set is a usage error: no project, an unknown column, four columns, an unknown quote
  // style, --output without a path, an unknown format, sum with --unicode or with --columns, and
  // two projects.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {path, "--columns", "hash,bogus"},
                                             {path, "--columns", "hash,path,name,size"},
                                             {path, "--quote", "curly"},
                                             {path, "--output"},
                                             {path, "--format", "md5"},
                                             {path, "--format", "sum", "--unicode"},
                                             {path, "--format", "sum", "--columns", "hash"},
                                             {path, path}}) {
    EXPECT_EQ(Export(args).status, kExitUsage);
  }
}

TEST_F(ProjectExportTest, SumFormatForTheChecksumTools) {
  Project project;
  project.settings.hash_name = "MD5";
  project.settings.content_limit_index = 0;  // whole files
  project.duplicates.resize(3);
  const char* paths[] = {"/data/a\\b.txt", "/data/new\nline", "/data/unread"};
  // The third key is an error text in place of a digest, so that row cannot be written in sum
  // form.
  const char* keys[] = {"$ 900150983CD24FB0D6963F7D28E17F72", "$ D41D8CD98F00B204E9800998ECF8427E",
                        "Error: Could not open file"};
  for (std::size_t i = 0; i < 3; ++i) {
    project.duplicates[i].Data.FullPath = paths[i];
    project.duplicates[i].Data.ContentKey = keys[i];
    project.duplicates[i].Data.Size = 3;
  }
  project.duplicates[1].Marked = true;
  SaveProjectFile(path, project);
  CliRun run = Export({path, "--dupes", "--format", "sum"});
  // The unreadable row is left out and reported on stderr, and the run fails with kExitFailed,
  // though the other lines are still written.
  EXPECT_EQ(run.status, kExitFailed);  // the unreadable file is left out, and said so
  // The digests are written in lowercase. Both paths hold a backslash or a newline, so each is
  // escaped and its line starts with a backslash, as checksum tools expect.
  EXPECT_EQ(run.out,
            "\\900150983cd24fb0d6963f7d28e17f72  /data/a\\\\b.txt\n"
            "\\d41d8cd98f00b204e9800998ecf8427e  /data/new\\nline\n");
  EXPECT_NE(run.err.find("1 file(s) left out"), std::string::npos) << run.err;

  const std::string out = dir.Join("list.md5");
  run = Export({path, "--dupes", "--only-marked", "--format", "sum", "--output", out});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(ReadFileBytes(out), "\\d41d8cd98f00b204e9800998ecf8427e  /data/new\\nline\n");

  // With a CRC32 project, sum format is refused before any line is written.
  project.settings.hash_name = "CRC32";
  SaveProjectFile(path, project);
  run = Export({path, "--dupes", "--format", "sum"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("MD5 or SHA1"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace orvalin::cli
