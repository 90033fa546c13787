/*
 * Checks that FolderSet and ResolveNamedFolders match folders by what they are on disk, not by how
 * they are written. A folder written as an absolute path, with a trailing slash, relative to the
 * working directory, through `..` from a sibling, through a symlink or with a `.` component covers
 * the file beneath it. It does not cover a file in a sibling whose name merely begins with the
 * same letters. An empty set covers nothing, and a bind-mounted view of a folder counts as that
 * folder. Named folders that do not exist, the empty name among them, come back apart from the
 * resolved ones.
 */
#include "search/folder_set.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

namespace fs = std::filesystem;

// A folder named in any spelling covers the same files, and only those.
TEST(FolderSet, EverySpellingOfAFolderCoversItsFiles) {
  testing::TempDir dir;
  const std::string file = dir.WriteFile("t/ref/sub/a.txt", "a");
  const std::string outside = dir.WriteFile("t/refer/a.txt", "a");
  dir.WriteFile("t/work/x", "x");
  fs::create_directory_symlink(dir.Join("t/ref"), dir.Join("link-to-ref"));
  const std::string cwd = fs::current_path();
  // The relative spellings below resolve against the working directory, so it moves into the
  // temporary folder here and moves back before the empty-set check.
  fs::current_path(dir.path());
  const std::string spellings[] = {
      dir.Join("t/ref"), dir.Join("t/ref/"), "./t/ref/", "t/work/../ref", "link-to-ref", dir.Join("t/./ref"),
  };
  for (const std::string& spelling : spellings) {
    const FolderSet set({spelling});
    EXPECT_TRUE(set.Contains(file)) << spelling;
    EXPECT_FALSE(set.Contains(outside)) << spelling;
  }
  fs::current_path(cwd);
  EXPECT_FALSE(FolderSet(std::vector<std::string>{}).Contains(file));
}

TEST(FolderSet, ABindMountOfAFolderIsThatFolder) {
  testing::TempDir dir;
  dir.WriteFile("src/b/z", "z");
  fs::create_directories(dir.Join("bind"));
  if (::mount(dir.Join("src").c_str(), dir.Join("bind").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot bind-mount here";
  const FolderSet set({dir.Join("src/b")});
  EXPECT_TRUE(set.Contains(dir.Join("bind/b/z")));
  // Only `src/b` was named, so a file at the mount's own top level stays outside the set.
  EXPECT_FALSE(set.Contains(dir.Join("bind/z")));
  ::umount(dir.Join("bind").c_str());
}

TEST(FolderSet, NamedFoldersThatDoNotExistAreReported) {
  testing::TempDir dir;
  fs::create_directories(dir.Join("here"));
  std::vector<std::string> missing;
  // The trailing slash is dropped from the resolved folder, and missing names come back in the
  // order they were given.
  const auto resolved = ResolveNamedFolders({dir.Join("here/"), dir.Join("not-there"), ""}, missing);
  EXPECT_EQ(resolved, std::vector<std::string>{dir.Join("here")});
  EXPECT_EQ(missing, (std::vector<std::string>{dir.Join("not-there"), ""}));
}

}  // namespace
}  // namespace orvalin
