/*
 * Exercises file primitives that never overwrite: renaming, copying and moving into a free name,
 * deleting one entry, and creating chains of folders. Each call returns a std::error_code, so
 * EXPECT_FALSE means success and a std::errc value names the failure expected. Failures are
 * checked to leave both source and target as they were. Symbolic links are checked to be refused
 * rather than followed.
 */
#include "platform/file_ops.h"

#include <fcntl.h>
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

TEST(RenameNoReplace, RenamesAndRefusesATakenName) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A");
  const std::string b = dir.WriteFile("b.txt", "B");
  // b.txt is taken, so the rename fails with file_exists and both files keep their contents.
  EXPECT_EQ(RenameNoReplace(a, b), std::errc::file_exists);
  EXPECT_EQ(ReadFileBytes(a), "A");
  EXPECT_EQ(ReadFileBytes(b), "B");

  EXPECT_FALSE(RenameNoReplace(a, dir.Join("c.txt")));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(ReadFileBytes(dir.Join("c.txt")), "A");
  // A missing source fails with some error; the test does not pin down which one.
  EXPECT_TRUE(RenameNoReplace(dir.Join("gone.txt"), dir.Join("d.txt")));
}

TEST(RenameNoReplace, ChangeOfLetterCaseOnly) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A");
  // A rename that only changes letter case is expected to succeed, with the content found under
  // the new name.
  EXPECT_FALSE(RenameNoReplace(a, dir.Join("A.txt")));
  EXPECT_EQ(ReadFileBytes(dir.Join("A.txt")), "A");
}

TEST(RenameNoReplace, SecondHardLinkIsNotTakenForTheSameEntry) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.txt", "A");
  // A.txt is made a second name for the same inode, so it counts as a taken name even though only
  // the letter case differs from a.txt.
  ASSERT_EQ(::link(a.c_str(), dir.Join("A.txt").c_str()), 0);
  EXPECT_EQ(RenameNoReplace(a, dir.Join("A.txt")), std::errc::file_exists);
  EXPECT_TRUE(fs::exists(a));
}

TEST(CopyFileNoReplace, KeepsDataModeAndModificationTime) {
  TempDir dir;
  // 3 << 20 gives 3,145,728 bytes, plus "end", so a short or truncated copy shows at the tail.
  const std::string source = dir.WriteFile("src.bin", std::string(3 << 20, 'x') + "end");
  ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
  // utimensat takes the access time first and the modification time second; only the modification
  // time, nanoseconds included, is checked on the copy.
  const struct timespec times[2] = {{1'600'000'000, 0}, {1'500'000'000, 123'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

  const std::string target = dir.Join("dst.bin");
  ASSERT_FALSE(CopyFileNoReplace(source, target));
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // Masking with 07777 keeps the setuid, setgid and sticky bits as well as the permissions, so an
  // extra bit on the copy would fail the check.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'500'000'000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123'000'000);
}

TEST(CopyFileNoReplace, FailuresLeaveNoTargetAndTouchNothing) {
  TempDir dir;
  const std::string source = dir.WriteFile("src.txt", "new");
  const std::string taken = dir.WriteFile("taken.txt", "old");
  // An existing target makes the copy fail with file_exists, and the old contents stay.
  EXPECT_EQ(CopyFileNoReplace(source, taken), std::errc::file_exists);
  EXPECT_EQ(ReadFileBytes(taken), "old");

  EXPECT_TRUE(CopyFileNoReplace(dir.Join("missing.txt"), dir.Join("x.txt")));
  // A target folder that does not exist is not created by the copy.
  EXPECT_TRUE(CopyFileNoReplace(source, dir.Join("no/such/folder/x.txt")));
  // A link is never copied through.
  ASSERT_EQ(::symlink(source.c_str(), dir.Join("link.txt").c_str()), 0);
  EXPECT_TRUE(CopyFileNoReplace(dir.Join("link.txt"), dir.Join("y.txt")));
  // A file whose size does not match what can be read fails the size check.
  EXPECT_EQ(CopyFileNoReplace("/proc/self/status", dir.Join("z.txt")), std::errc::io_error);
  // No failed copy may leave a partial target behind.
  for (const char* name : {"x.txt", "y.txt", "z.txt"}) EXPECT_FALSE(fs::exists(dir.Join(name))) << name;
}

TEST(CopyFileNoReplace, FifoSourceIsRefusedWithoutBlocking) {
  TempDir dir;
  const std::string fifo = dir.Join("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading would wait for a writer, so the copy must return not_supported
  // instead of hanging.
  EXPECT_EQ(CopyFileNoReplace(fifo, dir.Join("copy")), std::errc::not_supported);
  EXPECT_FALSE(fs::exists(dir.Join("copy")));
}

TEST(MoveFileNoReplace, SameVolumeMoveAndTakenTarget) {
  TempDir dir;
  const std::string source = dir.WriteFile("a/f.txt", "data");
  const std::string taken = dir.WriteFile("b/f.txt", "other");
  // Moving onto a taken name fails, and the source keeps its data.
  EXPECT_EQ(MoveFileNoReplace(source, taken), std::errc::file_exists);
  EXPECT_EQ(ReadFileBytes(source), "data");
  EXPECT_FALSE(MoveFileNoReplace(source, dir.Join("b/g.txt")));
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(ReadFileBytes(dir.Join("b/g.txt")), "data");
}

TEST(MoveFileNoReplace, AcrossVolumesCopiesThenRemovesTheSource) {
  TempDir dir;
  struct stat tmp {
  }, shm{};
  // The cross-volume path runs only when /dev/shm is writable and on another device than the
  // temporary folder; otherwise the test is skipped.
  if (::stat(dir.path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev ||
      ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable volume";
  }
  const std::string source = dir.WriteFile("f.txt", "data");
  // The process id keeps parallel runs from sharing the name; the file is removed by hand since it
  // lies outside the TempDir.
  const std::string target = "/dev/shm/orvalin-move-test-" + std::to_string(::getpid());
  ASSERT_FALSE(MoveFileNoReplace(source, target));
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(ReadFileBytes(target), "data");
  fs::remove(target);
}

TEST(DeleteFilePermanently, DeletesFilesButNeverThroughALink) {
  TempDir dir;
  const std::string file = dir.WriteFile("f.txt", "x");
  const std::string link = dir.Join("l.txt");
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  // Deleting a symbolic link fails and leaves the file it points to.
  EXPECT_TRUE(DeleteFilePermanently(link));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(DeleteFilePermanently(file));
  EXPECT_FALSE(fs::exists(file));
  // A second delete of the same, now missing, file is an error.
  EXPECT_TRUE(DeleteFilePermanently(file));
}

TEST(CreateFolderWithParents, CreatesMissingParentsAndRefusesAFile) {
  TempDir dir;
  EXPECT_FALSE(CreateFolderWithParents(dir.Join("x/y/z")));
  EXPECT_TRUE(IsDirectory(dir.Join("x/y/z")));
  // Asking again for a folder that already exists succeeds.
  EXPECT_FALSE(CreateFolderWithParents(dir.Join("x/y")));
  dir.WriteFile("file", "");
  // A path taken by a regular file cannot become a folder.
  EXPECT_TRUE(CreateFolderWithParents(dir.Join("file")));
}

}  // namespace
}  // namespace orvalin
