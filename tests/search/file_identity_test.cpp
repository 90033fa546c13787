// One file is one file: however a search reaches a file, it is one row under
// one spelling, and no file is ever grouped with itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "search/canonical_path.h"
#include "search/search_run.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

namespace fs = std::filesystem;

// p holds two files, and plink is a directory symlink to p, so every test can reach the same files
// under two spellings.
class FileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteFile("p/sub/img.jpg", "picture bytes");
    dir_.WriteFile("p/other.txt", "unique");
    fs::create_directory_symlink(dir_.Join("p"), dir_.Join("plink"));
  }

  // Mask "*" lists every file. problems_ keeps this run's reported problems, replacing those of
  // any earlier call.
  SearchResults Search(const std::vector<std::string>& roots, bool subfolders = true) {
    SearchCriteria criteria;
    criteria.FileMasks = {"*"};
    criteria.ProcessSubfolders = subfolders;
    for (const std::string& root : roots) criteria.IncludedFolders.push_back({root, true});
    SearchRun run(criteria);
    SearchResults results = RunSearch(run);
    problems_ = run.Monitor().Problems();
    return results;
  }

  // Sorting makes the comparison independent of walk order.
  static std::vector<std::string> Paths(const SearchFileList& files) {
    std::vector<std::string> paths;
    for (const SearchFileRow& row : files) paths.push_back(row.Data.FullPath.str());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  testing::TempDir dir_;
  std::vector<std::string> problems_;
};

TEST_F(FileIdentityTest, EverySpellingOfARootListsAFileOnceUnderOneName) {
  const std::string p = dir_.Join("p");
  const std::vector<std::string> expected = {dir_.Join("p/other.txt"), dir_.Join("p/sub/img.jpg")};
  struct Case {
    const char* what;
    std::vector<std::string> roots;
  };
  // Each spelling must list exactly the two files under p, never under plink, with no duplicate
  // group and no problem. The dotted root resolves to p and the slashed one through plink to
  // p/sub.
  const Case cases[] = {
      {"one root", {p}},
      {"the same root twice", {p, p}},
      {"a root inside another", {p, dir_.Join("p/sub")}},
      {"the inner root first", {dir_.Join("p/sub"), p}},
      {"a symlinked root beside its target", {p, dir_.Join("plink")}},
      {"only the symlinked root", {dir_.Join("plink")}},
      {"dots and a trailing slash", {dir_.Join("p/sub/../") + ".", dir_.Join("plink/sub/")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SearchResults results = Search(c.roots);
    EXPECT_EQ(Paths(results.Files), expected);
    EXPECT_TRUE(results.Duplicates.empty());
    EXPECT_TRUE(problems_.empty());
  }
}

TEST_F(FileIdentityTest, ExcludedFoldersAndNamedFilesAreResolvedLikeRoots) {
  SearchCriteria criteria;
  criteria.FileMasks = {"*"};
  criteria.IncludedFolders = {{dir_.Join("p"), true}};
  // The exclusion is spelled through the link, yet it removes p/sub, so exclusions resolve to the
  // same form as roots.
  criteria.ExcludedFolders = {dir_.Join("plink/sub")};
  SearchRun excluded(criteria);
  EXPECT_EQ(Paths(RunSearch(excluded).Files), std::vector<std::string>{dir_.Join("p/other.txt")});

  // A named file spelled through the link is the scanned file itself.
  std::int32_t count = 0;
  // The link and "." are resolved, so the record carries the scanned file's own path.
  std::optional<TSearchFilesData> named = MakeNamedFileRecord(dir_.Join("plink/./sub/img.jpg"), count);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->FullPath, dir_.Join("p/sub/img.jpg"));
  criteria.ExcludedFolders.clear();
  criteria.SearchOnlyForFiles = true;
  criteria.NamedFiles = {{*named, true}};
  SearchRun named_run(criteria);
  // The named file and its scanned row are one file, so no group forms.
  EXPECT_TRUE(RunSearch(named_run).Duplicates.empty());

  // The file is missing, yet its folder part is still resolved through the link.
  EXPECT_EQ(CanonicalFilePath(dir_.Join("plink/sub/missing.txt")), dir_.Join("p/sub/missing.txt"));
  // p/gone does not exist, yet ".." still drops it.
  EXPECT_EQ(CanonicalFolder(dir_.Join("p/gone/../sub/./")), dir_.Join("p/sub"));
  // The symlink is resolved as well as the "..".
  EXPECT_EQ(CanonicalFolder(dir_.Join("plink/gone/..")), dir_.Join("p"));
}

TEST_F(FileIdentityTest, HardLinksStayRowsButGroupOnlyWithAnotherFile) {
  // link returns 0 on success; both names then share one inode.
  ASSERT_EQ(link(dir_.Join("p/sub/img.jpg").c_str(), dir_.Join("p/img-link.jpg").c_str()), 0);
  SearchResults results = Search({dir_.Join("p")});
  // The hard link is a third row of its own.
  EXPECT_EQ(results.Files.size(), 3u);
  EXPECT_TRUE(results.Duplicates.empty()) << "two names of one file are no copies";

  dir_.WriteFile("p/copy.jpg", "picture bytes");
  results = Search({dir_.Join("p")});
  ASSERT_EQ(results.Duplicates.size(), 3u);  // a real copy makes the group; the link stays a row
  // Duplicate rows carry the file's inode number.
  EXPECT_NE(results.Duplicates[0].Data.Inode, 0u);
}

TEST_F(FileIdentityTest, BindMountViewsAreOneFile) {
  const std::string view = dir_.MakeDir("view");
  // Making a bind mount needs privileges, so the test is skipped where the call fails.
  if (mount(dir_.Join("p/sub").c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot make a bind mount here";
  }
  const SearchResults results = Search({dir_.Join("p"), view});
  // Unmounted straight after the search; MNT_DETACH detaches even if the mount is still in use.
  umount2(view.c_str(), MNT_DETACH);
  EXPECT_EQ(results.Files.size(), 2u);  // the folder seen twice is listed once
  EXPECT_TRUE(results.Duplicates.empty());
}

TEST_F(FileIdentityTest, RootsInRefusedSystemFoldersAreReported) {
  // Each refused root gives no files and exactly one problem that names it.
  for (const char* root : {"/proc/self", "/sys/kernel", "/run/lock"}) {
    SCOPED_TRACE(root);
    const SearchResults results = Search({root});
    EXPECT_TRUE(results.Files.empty());
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find(root), std::string::npos);
  }
  // An empty root name yields exactly one problem and no search.
  Search({""});
  EXPECT_EQ(problems_.size(), 1u) << "an empty name never searches from /";
}

}  // namespace
}  // namespace orvalin
