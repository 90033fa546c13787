/*
 * Tests replacing a duplicate ("marked") file with a hard link, a symbolic link or a clone of the
 * kept file. Each replacement is expected to keep the marked name present at every moment and to
 * leave no temporary name in its folder. On any failure the marked file must stay unchanged. The
 * helpers for relative link text and for metadata a hard link would lose are checked directly.
 * Errors come back as std::error_code, so a false value means success.
 */
#include "platform/link_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/physical_file.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
namespace fs = std::filesystem;

TEST(ReplaceWithLink, HardAndSymbolicLinksTakeTheNameAndLeaveNoTemporaryFile) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept.txt", "same");
  // The marked file is recreated in sub/ for each kind, because each round ends by removing it.
  for (LinkKind kind : {LinkKind::kHard, LinkKind::kSymbolic}) {
    const std::string marked = dir.WriteFile("sub/marked.txt", "same");
    ASSERT_FALSE(ReplaceWithLink(marked, kept, kind));
    EXPECT_EQ(ReadFileBytes(marked), "same");
    if (kind == LinkKind::kHard) {
      // After a hard link the marked name refers to the kept file's own inode.
      EXPECT_TRUE(StatRegularFile(marked)->SameFileAs(*StatRegularFile(kept)));
    } else {
      // Relative, so the tree can move.
      EXPECT_EQ(fs::read_symlink(marked), "../kept.txt");
    }
    // Only marked.txt may remain in sub/; any extra entry would be a temporary name left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Join("sub")), fs::directory_iterator()), 1);
    fs::remove(marked);
  }
}

TEST(ReplaceWithLink, SymbolicLinksAreAbsoluteOnlyWhenAsked) {
  TempDir dir;
  const std::string kept = dir.WriteFile("a/b/kept", "same");
  const std::string marked = dir.WriteFile("c/marked", "same");
  // The options' first field is passed as false, so the link text is the kept file's absolute
  // path.
  ASSERT_FALSE(ReplaceWithLink(marked, kept, LinkKind::kSymbolic, {/*relative_symlink=*/false}));
  EXPECT_EQ(fs::read_symlink(marked), kept);
  // The first argument is the link's folder: from /t/c/ the path goes up one level and then down
  // a/b, giving ../a/b/kept.
  EXPECT_EQ(RelativeLinkTarget("/t/c/", "/t/a/b/kept"), "../a/b/kept");
  EXPECT_EQ(RelativeLinkTarget("/t/a/", "/t/a/kept"), "kept");
  // At the root no step up is needed, so the text is the bare name.
  EXPECT_EQ(RelativeLinkTarget("/", "/kept"), "kept");
}

TEST(ReplaceWithLink, AMarkedNameThatIsAlreadyTheKeptFileLeavesNoTemporaryName) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept", "same");
  const std::string marked = dir.Join("marked");
  fs::create_hard_link(kept, marked);
  // marked and kept are already one inode, so the call fails and the folder still holds just those
  // two names.
  EXPECT_TRUE(ReplaceWithLink(marked, kept, LinkKind::kHard));  // one file: refused
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(ReplaceWithLink, HardLinkLossesAreNamed) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept", "same");
  const std::string marked = dir.WriteFile("marked", "same");
  ASSERT_EQ(::chmod(kept.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(marked.c_str(), 0600), 0);
  UniqueFd a(::open(marked.c_str(), O_RDONLY)), b(::open(kept.c_str(), O_RDONLY));
  // The marked file has mode 0600 and the kept one 0644, so a hard link would leave the marked
  // name with a different mode and "mode" is reported; with equal modes the result is empty.
  EXPECT_EQ(MetadataLostByHardLink(a.get(), b.get()), "mode");
  ASSERT_EQ(::chmod(marked.c_str(), 0644), 0);
  EXPECT_EQ(MetadataLostByHardLink(a.get(), b.get()), "");
}

TEST(ReplaceWithLink, TheMarkedNameIsNeverMissing) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept", "data");
  const std::string marked = dir.WriteFile("marked", "data");
  std::atomic<bool> done{false};
  std::atomic<int> missing{0};
  // The watcher stats the marked name in a tight loop while it is being replaced; every failed
  // stat counts as a moment the name was missing.
  std::thread watcher([&] {
    struct stat st {};
    while (!done.load()) {
      if (::stat(marked.c_str(), &st) != 0) missing.fetch_add(1);
    }
  });
  for (int i = 0; i < 300; ++i) {
    // Odd rounds make a hard link and even rounds a symbolic one, 150 of each.
    ASSERT_FALSE(ReplaceWithLink(marked, kept, i % 2 ? LinkKind::kHard : LinkKind::kSymbolic));
    // Back to a file of its own for the next round, again without a gap.
    const std::string fresh = dir.WriteFile("fresh", "data");
    // rename puts the new file over the link in one step, so resetting the name opens no gap of
    // its own.
    ASSERT_EQ(::rename(fresh.c_str(), marked.c_str()), 0);
  }
  done = true;
  watcher.join();
  EXPECT_EQ(missing.load(), 0);
}

TEST(ReplaceWithLink, FailuresLeaveTheMarkedFileAsItWas) {
  TempDir dir;
  const std::string marked = dir.WriteFile("marked", "mine");
  // A missing kept file fails a hard link, and a missing marked file fails a symbolic one.
  EXPECT_TRUE(ReplaceWithLink(marked, dir.Join("gone"), LinkKind::kHard));
  EXPECT_TRUE(ReplaceWithLink(dir.Join("gone"), marked, LinkKind::kSymbolic));
  // A hard link across file systems, when the machine has a second one at hand.
  if (fs::exists("/dev/shm") && StatRegularFile(marked)) {
    const std::string shm = "/dev/shm/orvalin-link-test-" + std::to_string(::getpid());
    if (FILE* f = std::fopen(shm.c_str(), "w")) {
      std::fputs("mine", f);
      std::fclose(f);
      struct stat a {
      }, b{};
      ::stat(shm.c_str(), &a);
      ::stat(marked.c_str(), &b);
      // cross_device_link is expected only when /dev/shm really lies on another device; otherwise
      // the check is skipped.
      if (a.st_dev != b.st_dev) {
        EXPECT_EQ(ReplaceWithLink(marked, shm, LinkKind::kHard), std::errc::cross_device_link);
      }
      std::remove(shm.c_str());
    }
  }
  EXPECT_EQ(ReadFileBytes(marked), "mine");
  // After every failure, marked keeps its contents and is the only entry left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ReplaceWithLink, ClonesWhereTheFileSystemSharesBlocks) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept", std::string(100'000, 'k'));
  const std::string marked = dir.WriteFile("marked", std::string(100'000, 'k'));
  ::chmod(marked.c_str(), 0640);
  const std::error_code error = ReplaceWithLink(marked, kept, LinkKind::kClone);
  // Whatever the outcome, the folder must hold only kept and marked.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  // These codes mean the file system cannot share blocks, so the test is skipped instead of
  // failed.
  if (error == std::errc::operation_not_supported || error == std::errc::invalid_argument ||
      error == std::errc::cross_device_link || error == std::errc::inappropriate_io_control_operation)
    GTEST_SKIP() << "the temporary folder's file system cannot clone: " << error.message();
  ASSERT_FALSE(error) << error.message();
  EXPECT_EQ(ReadFileBytes(marked), std::string(100'000, 'k'));
  // A clone has an inode of its own, unlike a hard link, and keeps the marked file's mode 0640.
  EXPECT_FALSE(StatRegularFile(marked)->SameFileAs(*StatRegularFile(kept)));
  struct stat st {};
  ::stat(marked.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace orvalin
