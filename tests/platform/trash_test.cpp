/*
 * Tests the trash: escaping the original path and writing the info text, moving files into a home
 * trash as files/ and info/ entries with unique names, choosing and creating a trash folder at a
 * volume's top, and emptying every trash the settings name. The settings are built as {home trash
 * folder, user id, volume tops}. Calls return std::error_code, so a false result means success.
 */
#include "platform/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
namespace fs = std::filesystem;

// A fixed deletion time keeps the written info text predictable.
const DateTime kDeletedAt = EncodeDateTime({2024, 3, 5, 14, 7, 9, 0});

TEST(TrashInfo, EscapesThePathAndWritesTheDate) {
  // A space becomes %20, the percent sign %25, and é is written as its two UTF-8 bytes %C3%A9;
  // slashes stay as they are.
  EXPECT_EQ(EscapeTrashPath("/home/a b/100%/é.txt"), "/home/a%20b/100%25/%C3%A9.txt");
  // The date is written with zero-padded fields and no time zone.
  EXPECT_EQ(TrashInfoText("/x/y.txt", kDeletedAt),
            "[Trash Info]\nPath=/x/y.txt\nDeletionDate=2024-03-05T14:07:09\n");
}

TEST(Trash, HomeTrashGetsFileAndInfoEntriesWithUniqueNames) {
  TempDir dir;
  Trash trash({dir.Join("data/Trash"), 0, {}});
  const std::string first = dir.WriteFile("one/report.txt", "1");
  const std::string second = dir.WriteFile("two/report.txt", "2");
  ASSERT_FALSE(trash.MoveToTrash(first, kDeletedAt));
  ASSERT_FALSE(trash.MoveToTrash(second, kDeletedAt));
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(ReadFileBytes(dir.Join("data/Trash/files/report.txt")), "1");
  // The second report.txt gets .2 before its extension, so the two trashed files do not clash.
  EXPECT_EQ(ReadFileBytes(dir.Join("data/Trash/files/report.2.txt")), "2");
  // The info file records the escaped canonical absolute path, so a temporary folder reached
  // through a symbolic link is recorded by its real path.
  const std::string canonical_two = fs::canonical(dir.path()).string() + "/two/report.txt";
  EXPECT_EQ(ReadFileBytes(dir.Join("data/Trash/info/report.2.txt.trashinfo")),
            TrashInfoText(EscapeTrashPath(canonical_two), kDeletedAt));
}

TEST(Trash, RefusesMissingFilesAndLinks) {
  TempDir dir;
  Trash trash({dir.Join("Trash"), 0, {}});
  // A missing file and a symbolic link are both refused, and the link's target stays where it is.
  EXPECT_TRUE(trash.MoveToTrash(dir.Join("missing.txt")));
  const std::string file = dir.WriteFile("f.txt", "x");
  ASSERT_EQ(::symlink(file.c_str(), dir.Join("l.txt").c_str()), 0);
  EXPECT_TRUE(trash.MoveToTrash(dir.Join("l.txt")));
  EXPECT_TRUE(fs::exists(file));
}

TEST(Trash, VolumeTrashPrefersAStickySharedFolder) {
  const unsigned uid = ::getuid();
  const std::string id = std::to_string(uid);
  struct Case {
    const char* what;
    mode_t shared_mode;  // 0: no ".Trash"
    std::string expected;
  };
  // The shared .Trash, with a per-user subfolder, is used only when it has the sticky bit (01777);
  // otherwise the per-user .Trash-<uid> at the top is chosen.
  const Case cases[] = {{"no shared folder", 0, "/.Trash-" + id},
                        {"sticky shared folder", 01777, "/.Trash/" + id},
                        {"shared folder without sticky bit", 0777, "/.Trash-" + id}};
  for (const Case& c : cases) {
    TempDir top;
    if (c.shared_mode) {
      ASSERT_EQ(::mkdir(top.Join(".Trash").c_str(), 0700), 0);
      ASSERT_EQ(::chmod(top.Join(".Trash").c_str(), c.shared_mode), 0);
    }
    // The home trash is left empty because only VolumeTrash is called.
    Trash trash({"", uid, {}});
    std::error_code error;
    EXPECT_EQ(trash.VolumeTrash(top.path().string(), error), top.path().string() + c.expected) << c.what;
    EXPECT_FALSE(error) << c.what;
  }
}

TEST(Trash, LinkedTrashFoldersAreNeverUsed) {
  TempDir top, elsewhere;
  const std::string id = std::to_string(::getuid());
  // .Trash-<uid> is a symbolic link to another folder, so no trash folder is returned and error is
  // set.
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), top.Join(".Trash-" + id).c_str()), 0);
  Trash trash({"", static_cast<unsigned>(::getuid()), {}});
  std::error_code error;
  EXPECT_EQ(trash.VolumeTrash(top.path().string(), error), "");
  EXPECT_TRUE(error);
}

TEST(Trash, VolumeTrashRecordsThePathRelativeToTheTop) {
  TempDir top;
  const std::string file = top.WriteFile("docs/a b.txt", "x");
  Trash trash({"", static_cast<unsigned>(::getuid()), {}});
  std::error_code error;
  const std::string trash_dir = trash.VolumeTrash(top.path().string(), error);
  ASSERT_FALSE(error);
  // Inside a volume trash the info file holds the path relative to the volume top, escaped.
  ASSERT_FALSE(trash.MoveToTrashIn(file, trash_dir, top.path().string(), kDeletedAt));
  EXPECT_EQ(ReadFileBytes(trash_dir + "/info/a b.txt.trashinfo"),
            TrashInfoText("docs/a%20b.txt", kDeletedAt));
  struct stat st {};
  ASSERT_EQ(::stat(trash_dir.c_str(), &st), 0);
  // The trash folder is created for its owner alone (0700).
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Trash, EmptyAllClearsHomeAndVolumeTrashes) {
  TempDir home, volume;
  const unsigned uid = ::getuid();
  Trash trash({home.Join("Trash"), uid, {volume.path().string()}});
  ASSERT_FALSE(trash.MoveToTrash(home.WriteFile("a.txt", "a"), kDeletedAt));
  const std::string volume_trash = volume.Join(".Trash-" + std::to_string(uid));
  ASSERT_FALSE(
      trash.MoveToTrashIn(volume.WriteFile("b.txt", "b"), volume_trash, volume.path().string(), kDeletedAt));
  // A folder put straight into files/, with no info entry, still counts as one item.
  volume.WriteFile(".Trash-" + std::to_string(uid) + "/files/folder/inner.txt", "c");
  const std::string keep = volume.WriteFile("keep.txt", "k");

  // CountItems counts the top-level entries of each files/ folder, across home and volume trashes.
  EXPECT_EQ(trash.CountItems(), 3u);  // a.txt, b.txt and folder, each one item
  EXPECT_FALSE(trash.EmptyAll());
  EXPECT_EQ(trash.CountItems(), 0u);
  for (const std::string& folder :
       {home.Join("Trash/files"), home.Join("Trash/info"), volume_trash + "/files", volume_trash + "/info"}) {
    EXPECT_TRUE(fs::is_empty(folder)) << folder;
  }
  // Files on the volume outside the trash folders are left alone.
  EXPECT_TRUE(fs::exists(keep));
}

TEST(Trash, EmptyingListsWhatItCouldNotRemove) {
  // Root can remove entries from a folder without write permission, so the failure this test needs
  // would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root may remove anything";
  TempDir home;
  Trash trash({home.Join("Trash"), ::getuid(), {}});
  ASSERT_FALSE(trash.MoveToTrash(home.WriteFile("a.txt", "a"), kDeletedAt));
  home.WriteFile("Trash/files/locked/inner.txt", "x");
  // Without write permission on locked, inner.txt cannot be removed, so emptying must report it
  // and carry on.
  fs::permissions(home.Join("Trash/files/locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const std::vector<TrashEmptyFailure> failures = trash.EmptyAllReporting();
  // Permission is given back before the assertions, which may end the test early.
  fs::permissions(home.Join("Trash/files/locked"), fs::perms::owner_all);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].path.find("locked"), std::string::npos);
  // The failure in locked does not stop a.txt from being removed.
  EXPECT_FALSE(fs::exists(home.Join("Trash/files/a.txt")));
}

}  // namespace
}  // namespace orvalin
