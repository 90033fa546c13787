// Removal against a changing machine: a folder swapped for a symbolic link
// while files are removed, and two processes removing opposite copies at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/operation_lock.h"
#include "results/bulk_file_command.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
namespace fs = std::filesystem;

// Fixture shared by both race tests: it fills the searched and duplicates lists and runs a bulk
// command on the duplicates side over the marked rows.
class RemovalRaceTest : public ::testing::Test {
 protected:
  // A group of two byte-identical files found by contents; `marked_second`
  // chooses which one goes.
  void AddGroup(const std::string& first, const std::string& second, bool marked_second) {
    for (const std::string* path : {&first, &second}) {
      std::int32_t count = 0;
      std::optional<TSearchFilesData> record = MakeNamedFileRecord(*path, count);
      ASSERT_TRUE(record) << *path;
      // Every row gets the same content key, so each group counts as found by contents.
      record->ContentKey = "$ 0123ABCD";
      const bool is_first = path == &first;
      // With marked_second true the second file is marked and the first kept; false reverses this.
      const bool marked = is_first != marked_second;
      searched.push_back({*record, marked});
      // Only the first row of a group gets a new group number; the second row gets 0.
      duplicates.push_back({MakeDuplicateRow(*record, is_first ? ++group_ : 0), marked});
    }
  }

  // Builds the command, lets the worker wait on the lock file at `lock`, runs it on this thread,
  // and then passes the worker to the command's Finish.
  std::unique_ptr<FileOperationWorker> Run(FileOperationKind kind, const std::string& lock) {
    BulkFileCommand command(searched, duplicates, ResultSide::kDuplicates, kind, OperationRows::kMarked);
    auto worker = command.MakeWorker({}, TrashSettings{dir.Join("Trash"), 0, {}});
    worker->SetLockWait(LockWait::kWait, lock);
    worker->Run();
    command.Finish(*worker);
    return worker;
  }

  TempDir dir;
  SearchFileList searched;
  DuplicateFileList duplicates;
  std::int32_t group_ = 0;
};

// Each of 200 groups keeps t/keep/fN and marks t/dup/fN, while t/evil links to ../victim. During
// every run of each kind, a thread atomically exchanges t/dup and t/evil with RENAME_EXCHANGE over
// and over.
TEST_F(RemovalRaceTest, AFolderSwappedForALinkNeverLetsAnActionLeaveTheTree) {
  constexpr int kFiles = 200;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    const std::string kept = dir.WriteFile("t/keep/" + name, "same " + name);
    const std::string marked = dir.WriteFile("t/dup/" + name, "same " + name);
    // The victim files have the same bytes as the marked ones, so only their location keeps them
    // out of reach.
    dir.WriteFile("victim/" + name, "same " + name);  // would pass every check if reached
    AddGroup(kept, marked, true);
  }
  fs::create_directory_symlink("../victim", dir.Join("t/evil"));
  const std::string dup = dir.Join("t/dup"), evil = dir.Join("t/evil");
  for (FileOperationKind kind : {FileOperationKind::kDelete, FileOperationKind::kTrash,
                                 FileOperationKind::kHardLink, FileOperationKind::kSymbolicLink}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Flags are reset so every kind treats all marked rows again.
    for (auto& row : duplicates) row.Data.Deleted = row.Data.Linked = false;
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      while (!stop.load()) ::renameat2(AT_FDCWD, dup.c_str(), AT_FDCWD, evil.c_str(), RENAME_EXCHANGE);
    });
    Run(kind, dir.Join("lock"));
    stop = true;
    swapper.join();
    // The swapper may stop mid-exchange, so swap back until t/dup is the real folder.
    if (fs::is_symlink(dup)) {
      ASSERT_EQ(::renameat2(AT_FDCWD, dup.c_str(), AT_FDCWD, evil.c_str(), RENAME_EXCHANGE), 0);
    }
    for (int i = 0; i < kFiles; ++i) {
      const std::string victim = dir.Join("victim/f" + std::to_string(i));
      // No victim may be replaced by a link, changed, or given a second hard link.
      ASSERT_FALSE(fs::is_symlink(victim)) << i;
      ASSERT_EQ(ReadFileBytes(victim), "same f" + std::to_string(i)) << i;
      ASSERT_EQ(fs::hard_link_count(victim), 1u) << i;
    }
    // The next round gets its files back.
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "f" + std::to_string(i);
      // Removing before rewriting gives each marked name a separate file again, even if the last
      // kind linked it.
      fs::remove(dir.Join("t/dup/" + name));
      dir.WriteFile("t/dup/" + name, "same " + name);
    }
  }
}

// Two forked processes share one lock path. The first deletes each y copy and the second deletes
// each x copy, and every group must still end with at least one file.
TEST_F(RemovalRaceTest, TwoProcessesRemovingOppositeCopiesLeaveEveryGroupACopy) {
  constexpr int kGroups = 300;
  for (int i = 0; i < kGroups; ++i) {
    const std::string name = "f" + std::to_string(i);
    AddGroup(dir.WriteFile("x/" + name, name), dir.WriteFile("y/" + name, name), true);
  }
  const std::string lock = dir.Join("lock");
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    children[child] = ::fork();
    ASSERT_GE(children[child], 0);
    if (children[child] == 0) {
      // The second process keeps the opposite copies.
      if (child == 1) {
        // Only the child's copy of the rows is inverted, since fork gives each process its own
        // memory.
        for (auto& row : duplicates) row.Marked = !row.Marked;
      }
      Run(FileOperationKind::kDelete, lock);
      ::_exit(0);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int i = 0; i < kGroups; ++i) {
    const std::string name = "f" + std::to_string(i);
    EXPECT_TRUE(fs::exists(dir.Join("x/" + name)) || fs::exists(dir.Join("y/" + name))) << name;
  }
}

// The run folder is not created beforehand. TryAcquire returns an empty error code on success, and
// on contention it fills `holder` with the holding process id, here this test's own.
TEST(OperationLockTest, ASecondHolderIsToldWhoHoldsIt) {
  TempDir dir;
  const std::string path = dir.Join("run/lock");
  OperationLock first, second;
  long holder = 0;
  ASSERT_FALSE(first.TryAcquire(path, holder));
  EXPECT_EQ(second.TryAcquire(path, holder), std::errc::resource_unavailable_try_again);
  EXPECT_EQ(holder, ::getpid());
  first.Release();
  // Once the first holder releases, the second acquires it.
  EXPECT_FALSE(second.TryAcquire(path, holder));
}

}  // namespace
}  // namespace orvalin
