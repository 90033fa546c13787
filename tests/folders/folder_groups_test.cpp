/*
 * Tests duplicate-folder detection on real trees built in a temporary folder. SearchFolders runs a
 * full search and then FindDuplicateFolders; GroupsOf flattens the resulting rows into lists of
 * "relation:path". MakeAlbum creates two pictures and a raw subfolder, so two albums form a copy
 * pair and their raw subfolders form one too. The cases cover hiding subfolders of a reported
 * copy, nested copies, near copies, files left out by masks, partial content comparison, ignoring
 * names, empty folders, symbolic and hard links, containment, and criteria that cannot prove
 * folder contents.
 */
#include "folders/folder_groups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "folder_test_support.h"
#include "folders/file_groups_outside.h"

namespace orvalin {
namespace {

using testing::GroupsOf;
using testing::SearchFolders;
using testing::TempDir;
using Groups = std::vector<std::vector<std::string>>;

// The three files are 9, 17 and 70000 bytes. The raw file is larger than the 10,240-byte content
// limit used in AFirstPartCompareProvesNoFolder.
void MakeAlbum(const TempDir& dir, const std::string& folder) {
  dir.WriteFile(folder + "/a.jpg", "picture a");
  dir.WriteFile(folder + "/b.jpg", "picture b, longer");
  dir.WriteFile(folder + "/raw/a.cr2", std::string(70000, 'r'));
}

TEST(FolderGroups, RenamedCopyIsOneGroupAndItsSubfoldersAreHidden) {
  TempDir dir;
  MakeAlbum(dir, "album");
  MakeAlbum(dir, "backup/album (copy)");
  const testing::FolderSearch search = SearchFolders(dir);
  // Only the album pair is listed; the matching raw subfolders are not reported again under the
  // copy.
  EXPECT_EQ(GroupsOf(search.folders, dir), (Groups{{"copy:album", "copy:backup/album (copy)"}}));
  EXPECT_EQ(search.folders[0].Files, 3);
  // Files and Bytes count the whole tree, including raw: 9 + 17 + 70000 = 70026 bytes.
  EXPECT_EQ(search.folders[0].Bytes, 9 + 17 + 70000);
  // Their files are said by the folder group.
  EXPECT_TRUE(FileGroupsOutsideFolders(search.results.Duplicates, search.folders).empty());
}

TEST(FolderGroups, NestedCopiesReportTheTopmost) {
  TempDir dir;
  MakeAlbum(dir, "2024/summer");
  // summer-again is itself a copy inside 2024, so the four summer folders form their own group
  // beside the 2024 pair.
  MakeAlbum(dir, "2024/summer-again");  // a copy inside the tree that is copied whole
  dir.MakeDir("old");
  // A recursive copy duplicates the whole 2024 tree, nested copy included.
  std::filesystem::copy(dir.Join("2024"), dir.Join("old/2024"), std::filesystem::copy_options::recursive);
  EXPECT_EQ(GroupsOf(SearchFolders(dir).folders, dir),
            (Groups{{"copy:2024", "copy:old/2024"},
                    {"copy:2024/summer", "copy:2024/summer-again", "copy:old/2024/summer",
                     "copy:old/2024/summer-again"}}));
}

// Each case changes copy after both albums are made. A real difference stops the album pair but
// leaves the identical raw subfolders paired.
TEST(FolderGroups, NearCopiesAreNotCopies) {
  struct Case {
    const char* name;
    void (*change)(const TempDir&);
    Groups expected;
  };
  const Case cases[] = {
      {"one extra file", [](const TempDir& d) { d.WriteFile("copy/notes.txt", "new"); }, {}},
      {"one changed byte", [](const TempDir& d) { d.WriteFile("copy/b.jpg", "picture B, longer"); }, {}},
      {"one renamed file",
       [](const TempDir& d) { std::filesystem::rename(d.Join("copy/a.jpg"), d.Join("copy/c.jpg")); },
       {}},
      {"an extra empty folder", [](const TempDir& d) { d.MakeDir("copy/empty"); }, {}},
      {"a link in it",
       [](const TempDir& d) { std::filesystem::create_symlink("a.jpg", d.Join("copy/link")); },
       {}},
      {"an empty file the search skipped, in both",
       [](const TempDir& d) {
         // The empty .nomedia files are skipped by the search, and they are present in both
         // folders, so album and copy still pair as whole folders.
         d.WriteFile("copy/.nomedia", "");
         d.WriteFile("album/.nomedia", "");
       },
       {{"copy:album", "copy:copy"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    MakeAlbum(dir, "album");
    MakeAlbum(dir, "copy");
    // The change is applied before the search, so the search sees the altered tree.
    c.change(dir);
    Groups groups = GroupsOf(SearchFolders(dir).folders, dir);
    // Only the raw subfolders stay equal in the near copies.
    if (c.expected.empty()) {
      EXPECT_EQ(groups, (Groups{{"copy:album/raw", "copy:copy/raw"}})) << c.name;
    } else {
      EXPECT_EQ(groups, c.expected) << c.name;
    }
  }
}

// notes.txt matches neither mask, so the search never sees it, yet it must still stop album from
// being proven equal to copy.
TEST(FolderGroups, AFileTheMaskLeftOutKeepsTheFolderUnproven) {
  TempDir dir;
  MakeAlbum(dir, "album");
  MakeAlbum(dir, "copy");
  dir.WriteFile("album/notes.txt", "only here");
  testing::FolderSearch search;
  search.criteria.FileMasks = {"*.jpg", "*.cr2"};
  // Whole-file comparison, the same setting that SearchFolders uses.
  search.criteria.ContentLimit = 0;
  search.criteria.IncludedFolders.push_back({dir.path().string(), true});
  SearchRun run(search.criteria);
  search.results = RunSearch(run);
  const FolderGroupList rows =
      FindDuplicateFolders(search.criteria, search.results.Files, search.results.Duplicates, {});
  EXPECT_EQ(GroupsOf(rows, dir), (Groups{{"copy:album/raw", "copy:copy/raw"}}));
}

TEST(FolderGroups, AFirstPartCompareProvesNoFolder) {
  TempDir dir;
  MakeAlbum(dir, "album");
  MakeAlbum(dir, "copy");
  SearchCriteria criteria;
  criteria.FileMasks = {"*"};
  // A 10,240-byte limit compares the 70,000-byte raw files only in part, so not even album/raw is
  // reported.
  criteria.ContentLimit = 10'240;  // the 70,000-byte raw files are compared in part only
  criteria.IncludedFolders.push_back({dir.path().string(), true});
  SearchRun run(criteria);
  const SearchResults results = RunSearch(run);
  EXPECT_TRUE(FindDuplicateFolders(criteria, results.Files, results.Duplicates, {}).empty());
}

// flat holds the same three contents under the names 1, 2 and 3 and has no raw subfolder. It
// matches album only when names are ignored.
TEST(FolderGroups, IgnoringNamesMatchesTheSameContentsUnderOtherNames) {
  TempDir dir;
  MakeAlbum(dir, "album");
  dir.WriteFile("flat/1", "picture a");
  dir.WriteFile("flat/2", "picture b, longer");
  dir.WriteFile("flat/3", std::string(70000, 'r'));
  EXPECT_TRUE(SearchFolders(dir).folders.empty());
  FolderSearchOptions options;
  options.ignore_names = true;
  EXPECT_EQ(GroupsOf(SearchFolders(dir, options).folders, dir), (Groups{{"copy:album", "copy:flat"}}));
}

// Neither folders that hold only empty folders nor folders that hold only empty files ever form a
// group.
TEST(FolderGroups, EmptyFoldersAreNeverCopies) {
  TempDir dir;
  dir.MakeDir("a/x");
  dir.MakeDir("b/x");
  dir.WriteFile("c/empty", "");
  dir.WriteFile("d/empty", "");
  EXPECT_TRUE(SearchFolders(dir).folders.empty());
}

TEST(FolderGroups, OnePhysicalFolderIsNeverItsOwnCopy) {
  TempDir dir;
  MakeAlbum(dir, "album");
  // link points at album, so one physical folder can be reached through two paths.
  std::filesystem::create_symlink(dir.Join("album"), dir.Join("link"));
  // Searched through its link and directly, and inside the tree beside its link.
  EXPECT_TRUE(
      SearchFolders(dir, {}, {dir.Join("album"), dir.Join("link"), dir.path().string()}).folders.empty());
  // With a real copy the group holds the folder once.
  MakeAlbum(dir, "copy");
  // With a real copy, album appears once even though it is searched both through link and inside
  // the whole tree.
  EXPECT_EQ(GroupsOf(SearchFolders(dir, {}, {dir.Join("link"), dir.path().string()}).folders, dir),
            (Groups{{"copy:album", "copy:copy"}}));
}

// Hard links give both folders the very same files; they are still reported as a copy pair.
TEST(FolderGroups, HardLinkedFilesInTwoFoldersAreOneFileEach) {
  TempDir dir;
  MakeAlbum(dir, "album");
  for (const char* name : {"a.jpg", "b.jpg"}) {
    std::filesystem::create_directories(dir.Join("linked"));
    std::filesystem::create_hard_link(dir.Join(std::string("album/") + name),
                                      dir.Join(std::string("linked/") + name));
  }
  std::filesystem::create_directories(dir.Join("linked/raw"));
  std::filesystem::create_hard_link(dir.Join("album/raw/a.cr2"), dir.Join("linked/raw/a.cr2"));
  // Two folders of the same files: a copy as far as names and bytes go.
  EXPECT_EQ(GroupsOf(SearchFolders(dir).folders, dir), (Groups{{"copy:album", "copy:linked"}}));
}

// new/album has an extra c.jpg, so it is no copy. With contained set, new is reported as the
// container of old, after the raw pair.
TEST(FolderGroups, ContainedFoldersNameTheirContainer) {
  TempDir dir;
  MakeAlbum(dir, "old/album");
  MakeAlbum(dir, "new/album");
  dir.WriteFile("new/album/c.jpg", "picture c");
  FolderSearchOptions options;
  options.contained = true;
  EXPECT_EQ(GroupsOf(SearchFolders(dir, options).folders, dir),
            (Groups{{"copy:new/album/raw", "copy:old/album/raw"}, {"container:new", "contained:old"}}));
  // Without the option, only the raw pair is left.
  options.contained = false;
  EXPECT_EQ(GroupsOf(SearchFolders(dir, options).folders, dir),
            (Groups{{"copy:new/album/raw", "copy:old/album/raw"}}));
}

// FolderProofProblem returns empty text for criteria that can prove folder contents and a message
// otherwise. The defaults pass; name matching alone is refused; adding MatchAllCriteria passes;
// turning MatchByContents off is refused again.
TEST(FolderGroups, CriteriaThatProveNoContentsAreRefused) {
  SearchCriteria criteria;
  EXPECT_EQ(FolderProofProblem(criteria), "");
  criteria.MatchByName = true;
  EXPECT_NE(FolderProofProblem(criteria), "");
  criteria.MatchAllCriteria = true;
  EXPECT_EQ(FolderProofProblem(criteria), "");
  criteria.MatchByContents = false;
  EXPECT_NE(FolderProofProblem(criteria), "");
}

}  // namespace
}  // namespace orvalin
