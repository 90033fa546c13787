/*
 * Runs find with --save-project through RunCli and reads the written file back with
 * LoadProjectFile, checking that criteria and results are stored in the project format. RunFindCli
 * discards standard output and returns standard error for failure messages. The second test points
 * the project into a folder that does not exist and expects the command to fail, naming the file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "command_registry.h"
#include "storage/project_file.h"
#include "support/temp_dir.h"

namespace orvalin::cli {
namespace {

int RunFindCli(std::vector<std::string> args, std::string& err) {
  args.insert(args.begin(), "find");
  std::ostringstream out, errors;
  const int status = RunCli(args, {out, errors});
  err = errors.str();
  return status;
}

TEST(FindSaveProject, WritesASearchTheProgramOpens) {
  testing::TempDir dir;
  const std::string data = dir.MakeDir("data");
  dir.WriteFile("data/a.txt", "same contents");
  dir.WriteFile("data/sub/b.txt", "same contents");
  dir.WriteFile("data/c.txt", "other");
  // d.txt has the same contents but lies in the excluded folder, so it is neither searched nor
  // grouped.
  dir.WriteFile("data/skip/d.txt", "same contents");
  const std::string project_path = dir.Join("search.orvproj");
  std::string err;
  ASSERT_EQ(RunFindCli({data, "--exclude", data + "/skip", "--mask", "*.txt", "--algorithm", "MD5", "--limit",
                        "10KB", "--save-project", project_path},
                       err),
            kExitOk)
      << err;

  Project project;
  LoadProjectFile(project_path, project);
  const ProjectSettings& s = project.settings;
  EXPECT_EQ(s.included_folders, std::vector<std::string>{data});
  EXPECT_EQ(s.excluded_folders, std::vector<std::string>{data + "/skip"});
  EXPECT_EQ(s.mask_text, "*.txt");
  EXPECT_EQ(s.content_algorithm_index, 8);  // "MD5"
  EXPECT_EQ(s.hash_name, "MD5");
  EXPECT_EQ(s.content_limit_index, 1);  // "10 KB"
  EXPECT_TRUE(s.match_by_contents);
  EXPECT_FALSE(s.match_by_name || s.match_by_size);
  EXPECT_TRUE(s.process_subfolders);
  EXPECT_EQ(s.tab_pane_width, 280);  // not a criterion: its default
  // a.txt, sub/b.txt and c.txt; d.txt was excluded.
  EXPECT_EQ(project.searched.size(), 3u);
  // a.txt and sub/b.txt form group 1, the first kept and the second marked.
  ASSERT_EQ(project.duplicates.size(), 2u);
  EXPECT_EQ(project.duplicates[0].Data.GroupNumber, 1);
  EXPECT_FALSE(project.duplicates[0].Marked);
  EXPECT_TRUE(project.duplicates[1].Marked);
  // The stored key carries the same "$ " prefix as hash output.
  EXPECT_TRUE(project.duplicates[1].Data.ContentKey.starts_with("$ "));
}

TEST(FindSaveProject, AFileThatCannotBeWrittenFailsTheCommand) {
  testing::TempDir dir;
  const std::string data = dir.MakeDir("data");
  std::string err;
  // The parent folders are not made for the project, so writing it fails.
  EXPECT_EQ(RunFindCli({data, "--save-project", dir.Join("missing/folder/p.orvproj")}, err), kExitFailed);
  EXPECT_NE(err.find("p.orvproj"), std::string::npos) << err;
}

}  // namespace
}  // namespace orvalin::cli
