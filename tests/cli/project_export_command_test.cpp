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
  EXPECT_EQ(run.out, "091E01DE \"/data/a.txt\" \r\nC2412435 \"/data/b.txt\" \r\n");
}

TEST_F(ProjectExportTest, ColumnsSeparatorQuoteAndMarkedRows) {
  CliRun run = Export(
      {path, "--only-marked", "--columns", "name,size,hash", "--separator", ";", "--quote", "brackets"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "[b.txt];3;C2412435\r\n");
  run = Export({path, "--dupes", "--columns", "empty,empty,hash"});
  EXPECT_EQ(run.out, "091E01DE\r\n");
}

TEST_F(ProjectExportTest, UnicodeFileOutput) {
  const std::string out = dir.Join("list.txt");
  const CliRun run =
      Export({path, "--dupes", "--unicode", "--quote", "none", "--columns", "path", "--output", out});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFileBytes(out), std::string("\xFF\xFE/\0d\0a\0t\0a\0/\0\xE9\0.\0t\0x\0t\0 \0\r\0\n\0", 30));
}

TEST_F(ProjectExportTest, ErrorsLoseNothing) {
  const std::string before = ReadFileBytes(path);
  EXPECT_EQ(Export({path, "--output", path}).status, kExitFailed);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(Export({dir.Join("missing.orvproj")}).status, kExitFailed);
  const std::string damaged = dir.WriteFile("bad.orvproj", std::string(200, 'z'));
  const CliRun bad = Export({damaged});
  EXPECT_EQ(bad.status, kExitFailed);
  EXPECT_NE(bad.err, "");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {path, "--columns", "hash,bogus"},
                                             {path, "--columns", "hash,path,name,size"},
                                             {path, "--quote", "curly"},
                                             {path, "--output"},
                                             {path, path}}) {
    EXPECT_EQ(Export(args).status, kExitUsage);
  }
}

}  // namespace
}  // namespace orvalin::cli
