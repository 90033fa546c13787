/*
 * Tests RemoveMarkedFolders after a real folder search. CopiedTree builds a keep folder and a copy
 * folder with the same contents, searches them, and marks by a rule that keeps keep, so copy is
 * the marked row. Remove passes the rows, the searched files, the removal kind and the dry-run
 * flag; the report gives, for each folder, whether it was done, a reason and the kept folder. The
 * cases cover whole removal, changes after the search that must stop removal, groups with no kept
 * folder, protected paths, containment, project save and load, and damaged saved rows.
 */
#include "folders/folder_removal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "folder_test_support.h"
#include "folders/folder_marking.h"
#include "storage/data_file.h"
#include "storage/project.h"
#include "storage/project_file.h"

namespace orvalin {
namespace {

using testing::SearchFolders;
using testing::TempDir;
namespace fs = std::filesystem;

// A searched keep/copy tree whose copy row is already marked, ready for RemoveMarkedFolders.
struct CopiedTree {
  TempDir dir;
  testing::FolderSearch search;

  explicit CopiedTree(bool ignore_names = false) {
    dir.WriteFile("keep/a.txt", "alpha");
    dir.WriteFile("keep/sub/b.txt", "beta, a little longer");
    // With ignore_names, copy's files sit under other names and in another layout (x/1 and 2), so
    // only their contents match keep's.
    dir.WriteFile(ignore_names ? "copy/x/1" : "copy/a.txt", "alpha");
    dir.WriteFile(ignore_names ? "copy/2" : "copy/sub/b.txt", "beta, a little longer");
    FolderSearchOptions options;
    options.ignore_names = ignore_names;
    search = SearchFolders(dir, options);
    // The kInFolder rule keeps the keep folder; the return value of 1 is checked, so exactly one
    // group was marked.
    EXPECT_EQ(MarkFolderGroupsByRules(search.folders, {{SelectionRuleKind::kInFolder, dir.Join("keep")}}),
              1u);
  }
  FolderRemovalReport Remove(FolderRemovalKind kind = FolderRemovalKind::kDelete, bool dry_run = false) {
    // The empty braces are the protected-path list, filled in by ProtectedFoldersStay.
    return RemoveMarkedFolders(search.folders, search.results.Files, kind, {}, dry_run);
  }
};

TEST(FolderRemoval, AMarkedCopyGoesWhole) {
  for (bool ignore_names : {false, true}) {
    CopiedTree s(ignore_names);
    // A dry run reports every folder as done but must leave copy on disk.
    EXPECT_TRUE(s.Remove(FolderRemovalKind::kDelete, true).AllDone());
    EXPECT_TRUE(fs::exists(s.dir.Join("copy")));  // a dry run changes nothing
    const FolderRemovalReport report = s.Remove();
    ASSERT_EQ(report.folders.size(), 1u);
    EXPECT_TRUE(report.folders[0].done) << report.folders[0].reason;
    EXPECT_EQ(report.folders[0].kept_folder, s.dir.Join("keep"));
    EXPECT_FALSE(fs::exists(s.dir.Join("copy")));
    EXPECT_TRUE(fs::exists(s.dir.Join("keep/sub/b.txt")));
    // After success, no folder named ".copy.orvalin-removing" is left beside keep.
    EXPECT_FALSE(fs::exists(s.dir.Join(".copy.orvalin-removing")));
  }
}

TEST(FolderRemoval, ChangesAfterTheSearchKeepTheWholeFolder) {
  struct Case {
    const char* name;
    void (*change)(const TempDir&);
    // The path that the refusal reason must name. When keep's file changes or goes, the reason
    // names copy's counterpart file.
    const char* file_named;
  };
  const Case cases[] = {
      {"a file added to it", [](const TempDir& d) { d.WriteFile("copy/sub/new.txt", "new"); },
       "copy/sub/new.txt"},
      {"its kept copy changed",
       [](const TempDir& d) { d.WriteFile("keep/sub/b.txt", "beta, a little LONGER"); }, "copy/sub/b.txt"},
      {"its kept copy gone", [](const TempDir& d) { fs::remove(d.Join("keep/a.txt")); }, "copy/a.txt"},
      {"a link added to it", [](const TempDir& d) { fs::create_symlink("/etc", d.Join("copy/link")); },
       "copy/link"},
  };
  for (const Case& c : cases) {
    // Each change must stop both a delete and a move to trash.
    for (FolderRemovalKind kind : {FolderRemovalKind::kDelete, FolderRemovalKind::kTrash}) {
      CopiedTree s;
      c.change(s.dir);
      const FolderRemovalReport report = s.Remove(kind);
      ASSERT_EQ(report.folders.size(), 1u) << c.name;
      EXPECT_FALSE(report.folders[0].done) << c.name;
      EXPECT_NE(report.folders[0].reason.find(s.dir.Join(c.file_named)), std::string::npos)
          << c.name << ": " << report.folders[0].reason;
      // Nothing of it went, and it is back under its own name.
      EXPECT_TRUE(fs::exists(s.dir.Join("copy/a.txt"))) << c.name;
      EXPECT_TRUE(fs::exists(s.dir.Join("copy/sub/b.txt"))) << c.name;
      // Row 1 is the copy row; its Removed flag must stay false after the refusal.
      EXPECT_FALSE(s.search.folders[1].Removed) << c.name;
    }
  }
}

TEST(FolderRemoval, NoKeptFolderNoRemoval) {
  CopiedTree s;
  // With every row marked, no folder is kept, so the group must not be removed at all.
  for (FolderGroupRow& row : s.search.folders) row.Marked = true;
  const FolderRemovalReport report = s.Remove();
  EXPECT_FALSE(report.AllDone());
  EXPECT_TRUE(fs::exists(s.dir.Join("copy/a.txt")));
  EXPECT_TRUE(fs::exists(s.dir.Join("keep/a.txt")));
}

TEST(FolderRemoval, ProtectedFoldersStay) {
  CopiedTree s;
  // copy/sub lies inside copy, so protecting it stops the removal of copy.
  const FolderRemovalReport report = RemoveMarkedFolders(
      s.search.folders, s.search.results.Files, FolderRemovalKind::kDelete, {s.dir.Join("copy/sub")});
  EXPECT_FALSE(report.AllDone());
  EXPECT_TRUE(fs::exists(s.dir.Join("copy/a.txt")));
}

TEST(FolderRemoval, AContainedFolderGoesAndItsContainerStays) {
  TempDir dir;
  dir.WriteFile("old/a.txt", "alpha");
  dir.WriteFile("new/a.txt", "alpha");
  dir.WriteFile("new/b.txt", "beta");
  FolderSearchOptions options;
  options.contained = true;
  testing::FolderSearch search = SearchFolders(dir, options);
  ASSERT_EQ(search.folders.size(), 2u);
  // Marking with no rules leaves the container unmarked and marks the contained folder.
  MarkFolderGroupsByRules(search.folders, {});
  EXPECT_FALSE(search.folders[0].Marked);  // the container
  EXPECT_TRUE(search.folders[1].Marked);
  // Forcing the container to be marked as well shows that the removal still refuses it while
  // removing old.
  search.folders[0].Marked = true;
  const FolderRemovalReport report =
      RemoveMarkedFolders(search.folders, search.results.Files, FolderRemovalKind::kDelete, {});
  ASSERT_EQ(report.folders.size(), 2u);
  EXPECT_FALSE(report.folders[0].done);
  EXPECT_TRUE(report.folders[1].done) << report.folders[1].reason;
  EXPECT_TRUE(fs::exists(dir.Join("new/a.txt")));
  EXPECT_FALSE(fs::exists(dir.Join("old")));
}

TEST(FolderRemoval, ProjectsKeepTheFolderGroups) {
  CopiedTree s;
  Project project;
  project.searched = s.search.results.Files;
  project.folders = s.search.folders;
  // Setting Removed on one row checks that a true flag survives the save and the load, not only
  // the default value.
  project.folders[1].Removed = true;
  const std::string path = s.dir.Join("p.orvproj");
  SaveProjectFile(path, project);
  Project loaded;
  LoadProjectFile(path, loaded);
  ASSERT_EQ(loaded.folders.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(loaded.folders[i].Path, project.folders[i].Path);
    EXPECT_EQ(loaded.folders[i].GroupNumber, project.folders[i].GroupNumber);
    EXPECT_EQ(loaded.folders[i].Files, project.folders[i].Files);
    EXPECT_EQ(loaded.folders[i].Bytes, project.folders[i].Bytes);
    EXPECT_EQ(loaded.folders[i].Marked, project.folders[i].Marked);
    EXPECT_EQ(loaded.folders[i].Removed, project.folders[i].Removed);
  }
}

TEST(FolderRemoval, DamagedFolderRecordsAreRefused) {
  FolderGroupList rows(1);
  rows[0].Path = "/a";
  const std::string bytes = SaveFolderGroupList(rows);
  EXPECT_EQ(LoadFolderGroupList(bytes).at(0).Path, "/a");
  // Every truncation of the saved bytes, down to empty input, must throw DataFileError rather than
  // return rows.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_THROW(LoadFolderGroupList(bytes.substr(0, cut)), DataFileError) << cut;
  }
  std::string huge = bytes;
  // Overwriting byte 4 with 0xff must also make loading fail.
  huge[4] = '\xff';
  EXPECT_THROW(LoadFolderGroupList(huge), DataFileError);
}

}  // namespace
}  // namespace orvalin
